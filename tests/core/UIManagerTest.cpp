/*
 * Exercises the money icons that fly to the counter, the score they add, and the win and lost
 * panels. The fixture builds a small HUD by hand, hands it to a UIManager, and then steps the
 * engine in fixed 1/60 s frames, so landing times can be stated in frames. Money normally reaches
 * the Score only when its icon lands, which is why tests record the score first and compare
 * differences after stepping. Losing focus or having no template makes the amount count without
 * the full flight.
 */
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "core/Score.h"
#include "core/UIManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using startup_test::StartupTest;

class UIManagerTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        wallet = Score::I();
        engine::GameObject* hud = engine::GameObject::Create("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::GameObject* scoreUI = engine::GameObject::Create("ScoreUI", hud->transform);
        counterIcon = engine::GameObject::Create("MoneyIcon", scoreUI->transform);
        engine::GameObject* target = engine::GameObject::Create("Target", hud->transform);
        target->transform->SetPosition({100.0f, 1800.0f, 0.0f});

        // The component is added first and its references are filled in afterwards; the single
        // step at the end comes last so that the first frame already runs with everything wired.
        ui = engine::GameObject::Create("UI")->AddComponent<UIManager>();
        ui->canvas = hud;
        ui->scoreUI = scoreUI;
        ui->moneyUItable = target;
        ui->money = engine::GameObject::CreateTemplate("Money");
        ui->moneyGolden = engine::GameObject::CreateTemplate("MoneyGolden");
        ui->winUI = engine::GameObject::Create("Win");
        ui->lostUI = engine::GameObject::Create("Lost");
        engine->Step(1 / 60.f);
    }

    void StepFrames(int frames) { engine->StepFrames(frames, 1 / 60.f); }
    float CounterScale() const { return counterIcon->transform->LocalScale().x; }

    Score* wallet = nullptr;
    UIManager* ui = nullptr;
    engine::GameObject* counterIcon = nullptr;
};

// The second icon leaves 3 frames after the first. At frame 61 only the first has landed, and by
// frame 64 both have. Four frames later, at frame 68, a 0.1 s punch (6 frames) begun by the first
// landing is over, while one begun by the second would not be.
TEST_F(UIManagerTest, TwoArrivalsCloseTogetherPunchOnceAndAddBoth) {
    const int start = wallet->score;
    ui->MoneyAnimation(10, {3, 0, 4}, MoneyType::DOLLAR);
    StepFrames(3);  // 0.05 s
    ui->MoneyAnimation(20, {3, 0, 4}, MoneyType::GOLD);

    StepFrames(58);  // the first icon has landed
    EXPECT_EQ(wallet->score, start + 10);
    // canPop is false while the punch runs, which is what keeps the second landing from starting
    // another on a half-scaled icon.
    EXPECT_FALSE(ui->canPop);
    StepFrames(3);  // the second lands while the punch runs
    EXPECT_EQ(wallet->score, start + 30);
    EXPECT_EQ(wallet->lifetimeScore, start + 30);

    // A punch of 0.1 s from the first landing is over by now; one started by
    // the second landing would still be running.
    StepFrames(4);
    EXPECT_TRUE(ui->canPop);
    EXPECT_FALSE(engine::Tween::IsTweening(counterIcon->transform));
    // Back at exactly 1 shows that the punch left no lasting scale on the counter.
    EXPECT_FLOAT_EQ(CounterScale(), 1.0f);
}

TEST_F(UIManagerTest, TheIconStartsAtTheScreenCentreAndIsGoneOnArrival) {
    ui->MoneyAnimation(5, {3, 0, 4}, MoneyType::DOLLAR);
    engine::GameObject* icon = engine::GameObject::Find("Money");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform->Parent(), ui->canvas->transform);
    EXPECT_FLOAT_EQ(icon->transform->Position().x, engine::Screen::width() * 0.5f);
    EXPECT_FLOAT_EQ(icon->transform->Position().y, engine::Screen::height() * 0.5f);
    // Just longer than the flight, which takes about one second.
    engine->StepSeconds(1.1f);
    EXPECT_EQ(engine::GameObject::Find("Money"), nullptr);
}

TEST_F(UIManagerTest, AnUnknownMoneyTypeAddsNothing) {
    const int start = wallet->score;
    // 7 stands for a value with no matching case. The wait of 1.5 s outlasts a normal flight, so a
    // late payment would show too.
    ui->MoneyAnimation(50, {}, static_cast<MoneyType>(7));
    engine->StepSeconds(1.5f);
    EXPECT_EQ(wallet->score, start);
    EXPECT_EQ(engine::GameObject::Find("Money"), nullptr);
}

TEST_F(UIManagerTest, FlyingMoneyLandsWhenTheGameLosesFocus) {
    const int start = wallet->score;
    ui->IncreaseScore(40, {}, MoneyType::DOLLAR);
    engine->StepSeconds(0.3f);
    // Only 0.3 s into the flight, so the amount can be there at once only because losing focus
    // settles it. The later 1.5 s checks that the same icon does not pay a second time.
    engine->SetApplicationFocus(false);
    EXPECT_EQ(wallet->score, start + 40);
    engine->SetApplicationFocus(true);
    engine->StepSeconds(1.5f);
    EXPECT_EQ(wallet->score, start + 40);
}

TEST_F(UIManagerTest, WithoutATemplateTheMoneyCountsAtOnce) {
    // With nothing to instantiate there is no icon to wait for, so the score is compared without
    // stepping a single frame.
    ui->money = nullptr;
    const int start = wallet->score;
    ui->MoneyAnimation(12, {}, MoneyType::DOLLAR);
    EXPECT_EQ(wallet->score, start + 12);
}

TEST_F(UIManagerTest, ThePanelsFollowTheState) {
    struct Case {
        UIState state;
        bool win, lost;
    };
    // The order matters: each state must also switch off the panel of the one before, and INIT
    // comes last, when the lost panel is still showing.
    for (const Case& c : {Case{UIState::WON, true, false}, Case{UIState::LOST, false, true},
                          Case{UIState::INIT, false, false}}) {
        ui->SetState(c.state);
        EXPECT_EQ(ui->winUI->ActiveSelf(), c.win);
        EXPECT_EQ(ui->lostUI->ActiveSelf(), c.lost);
    }
}

}  // namespace
