/*
 * Runs the daily quest panel and its rows against a real quest manager, on a canvas that Build
 * puts together by hand. The first frame fills the rows from the manager's selection, so progress
 * or claim records it has to see are set before that. A claim goes from the row's button to the
 * manager, which pays and raises its event. The row then fades and reports its effects as done,
 * upon which the panel restacks the rows or gives way to the completed panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Score.h"
#include "platform/Clock.h"
#include "platform/Haptics.h"
#include "platform/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/ui/CravelinListView.h"
#include "rewards/BoostManager.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestKinds.h"
#include "rewards/quests/DailyQuestManager.h"
#include "rewards/quests/DailyQuestUIManager.h"
#include "tests/core/CoreFixture.h"

namespace {

// Nine o'clock leaves 15 hours to midnight, the 15:00:00 that the timer texts are checked against.
const engine::DateTime kMorning(2026, 6, 10, 9, 0, 0, engine::DateTimeKind::Utc);
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRowHeight = 180, kRowOffset = 20, kFirstOffset = 40;

engine::GameObject* Ui(const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::EnsureRectTransform(object);
    return object;
}

engine::GameObject* HiddenUi(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = Ui(name, parent);
    object->SetActive(false);
    return object;
}

class DailyQuestUIManagerTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Clock::Set(kMorning);
        // Clearing has to come before Build, since the panel listens to such events once it is
        // built and a later clearing would cut it off.
        DailyQuestManager::onDailyQuestClaimed.Clear();
        DailyQuestHolderUI::onHolderClaimEffectsDone.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        BoostManager::onOtherUIOpen.Subscribe([this] { ++opens; });
        BoostManager::onOtherUIClose.Subscribe([this] { ++closes; });
        DailyQuestHolderUI::onHolderClaimEffectsDone.Subscribe([this] { ++effectsDone; });
    }

    void TearDown() override {
        // The events are static and the listeners hold `this`, so they must be gone before the
        // fixture is.
        DailyQuestManager::onDailyQuestClaimed.Clear();
        DailyQuestHolderUI::onHolderClaimEffectsDone.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        CoreTest::TearDown();
    }

    static std::shared_ptr<DailyQuestBase> Serve(int goal, int reward = 100) {
        std::shared_ptr<DailyQuestBase> quest = MakeDailyQuest(DailyQuestType::FOOD_SERVE);
        quest->goalCount = goal;
        quest->reward = reward;
        quest->explanation = "Serve " + std::to_string(goal) + " foods";
        return quest;
    }

    // The quest manager over `pool` and the panel with `rows` rows; both
    // start on the next frame.
    void Build(std::vector<std::shared_ptr<DailyQuestBase>> pool, int rows) {
        engine::Engine::BuildScope scope;
        auto* quests = engine::GameObject::Create("Managers")->AddComponent<DailyQuestManager>();
        quests->dailyQuestPool = std::move(pool);

        engine::GameObject* canvas = Ui("DailyQuestCanvas");
        panel = canvas->AddComponent<DailyQuestUIManager>();
        panel->dailyQuestButtonBadge = HiddenUi("Badge", canvas->transform);
        engine::GameObject* questPanel = HiddenUi("DailyQuestPanel", canvas->transform);
        panel->dailyQuestPanel = questPanel;
        panel->timerText = Ui("Timer", questPanel->transform)->AddComponent<engine::Text>();
        engine::GameObject* list = Ui("List", questPanel->transform);
        panel->questHolderContainer = list;
        auto* view = list->AddComponent<CravelinListView>();
        view->rowHeight = kRowHeight;
        view->rowOffset = kRowOffset;
        view->firstItemOffset = kFirstOffset;
        panel->listView = view;
        engine::GameObject* aim = Ui("MoneyAim", canvas->transform);
        aim->transform->SetPosition({-300.0f, 800.0f, 0.0f});
        panel->moneyAimPosition = aim->GetComponent<engine::RectTransform>();
        engine::GameObject* done = HiddenUi("CompletedPanel", canvas->transform);
        panel->dailyQuestsCompletedPanel = done;
        panel->completedPanelTimerText = Ui("Timer", done->transform)->AddComponent<engine::Text>();
        // The rows share this one template for their bursts, and its name is the prefix that
        // Icons() counts by.
        icon = engine::GameObject::CreateTemplate("MoneyIcon");
        engine::EnsureRectTransform(icon);
        for (int i = 0; i < rows; ++i) AddRow(list->transform, i);
    }

    void AddRow(engine::Transform* list, int index) {
        engine::GameObject* object = Ui("Row" + std::to_string(index), list);
        auto* row = object->AddComponent<DailyQuestHolderUI>();
        row->canvasGroup = object->AddComponent<engine::CanvasGroup>();
        row->moneyIconUI = icon;
        row->questExplanationText = Ui("Text", object->transform)->AddComponent<engine::Text>();
        row->rewardText = Ui("Reward", object->transform)->AddComponent<engine::Text>();
        engine::GameObject* bar = Ui("Bar", object->transform);
        row->progressBarContainer = bar;
        row->progressBar = Ui("Fill", bar->transform)->AddComponent<engine::Image>();
        row->progressBarText = Ui("Progress", bar->transform)->AddComponent<engine::Text>();
        engine::GameObject* claim = HiddenUi("Claim", object->transform);
        // The click is wired here by hand, so that Claim() takes the player's route through the
        // button.
        claim->AddComponent<engine::Button>()->onClick.AddListener(
            row, [row] { row->OnClaimButtonClick(); });
        row->claimButton = claim;
        row->tick = HiddenUi("Tick", object->transform);
        // The panel is not handed this list: it gathers the rows itself, and the tests use holders
        // to reach a row by index.
        holders.push_back(row);
    }

    void Run(float seconds) { engine->StepSeconds(seconds, kFrame); }

    bool Shown(const engine::Ref<engine::GameObject>& object) const { return object->ActiveSelf(); }

    float RowY(int i) const {
        const DailyQuestHolderUI* row = holders[static_cast<std::size_t>(i)];
        return row->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
    }

    // The expected y of visible slot i: the first offset once, a gap above each row down to this
    // one, and the heights of the rows before it. Slot 0 gives 0 - 20 - 40 = -60, slot 1 gives
    // -180 - 40 - 40 = -260. Hidden rows take no slot, so i can be lower than the row's own index.
    static float Stacked(int i) {
        return static_cast<float>(-(i * kRowHeight) - kRowOffset * (i + 1) - kFirstOffset);
    }

    // The icons hang directly under the panel's object and not under their row, so they stay in
    // flight after the row is hidden.
    int Icons() const {
        int n = 0;
        for (engine::Transform* child : panel->transform->Children())
            if (child->gameObject->name.starts_with("MoneyIcon")) ++n;
        return n;
    }

    void Claim(int row) {
        holders[static_cast<std::size_t>(row)]
            ->claimButton->GetComponent<engine::Button>()
            ->Click();
    }

    DailyQuestUIManager* panel = nullptr;
    engine::GameObject* icon = nullptr;
    std::vector<DailyQuestHolderUI*> holders;
    int opens = 0, closes = 0, effectsDone = 0;
};

TEST_F(DailyQuestUIManagerTest, SpareRowsStayHiddenAndTheShownOnesAreStacked) {
    // 12 served passes the goal of 10, so row 0 swaps its bar for the claim button and its fill
    // stops at 1, while 12 of 40 fills 0.3 of row 1.
    PlayerStats::I()->dailyFoodServeCount = 12;
    Build({Serve(10, 150), Serve(40)}, 4);
    engine->Step(kFrame);
    ASSERT_EQ(panel->dailyQuestHolders.size(), 4u);
    EXPECT_EQ(holders[0]->questExplanationText->text, "Serve 10 foods");
    EXPECT_EQ(holders[0]->rewardText->text, "150");
    EXPECT_EQ(holders[0]->progressBarText->text, "12/10");
    EXPECT_FLOAT_EQ(holders[0]->progressBar->FillAmount(), 1.0f) << "past the goal fills it";
    EXPECT_EQ(holders[1]->progressBarText->text, "12/40");
    EXPECT_FLOAT_EQ(holders[1]->progressBar->FillAmount(), 0.3f);
    EXPECT_TRUE(Shown(holders[0]->claimButton));
    EXPECT_FALSE(Shown(holders[0]->progressBarContainer));
    EXPECT_FALSE(Shown(holders[1]->claimButton));
    EXPECT_TRUE(Shown(holders[1]->progressBarContainer));
    EXPECT_TRUE(holders[0]->gameObject->ActiveSelf());
    EXPECT_TRUE(holders[1]->gameObject->ActiveSelf());
    EXPECT_FALSE(holders[2]->gameObject->ActiveSelf());
    EXPECT_FALSE(holders[3]->gameObject->ActiveSelf());
    EXPECT_FLOAT_EQ(RowY(0), Stacked(0));
    EXPECT_FLOAT_EQ(RowY(1), Stacked(1));
    EXPECT_TRUE(Shown(panel->dailyQuestButtonBadge)) << "one quest can be claimed";
    EXPECT_EQ(panel->timerText->text, "15:00:00");
    EXPECT_EQ(panel->completedPanelTimerText->text, "15:00:00");
}

TEST_F(DailyQuestUIManagerTest, QuestsBeyondTheRowsAreNotShown) {
    // Four quests meet two rows: the first two of the pool are shown. No progress is set, so there
    // is nothing to claim and the badge stays off.
    Build({Serve(10), Serve(20), Serve(30), Serve(40)}, 2);
    engine->Step(kFrame);
    EXPECT_EQ(holders[0]->questExplanationText->text, "Serve 10 foods");
    EXPECT_EQ(holders[1]->questExplanationText->text, "Serve 20 foods");
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
}

TEST_F(DailyQuestUIManagerTest, WithoutQuestsTheButtonOpensTheCompletedPanel) {
    Build({}, 3);
    engine->Step(kFrame);
    // With an empty selection the toggle shows the completed panel instead, and IsOpen() counts
    // that as open. It is closed by a method of its own, which raises onOtherUIClose.
    panel->ToggleDailyQuestPanel();
    EXPECT_TRUE(Shown(panel->dailyQuestsCompletedPanel));
    EXPECT_FALSE(Shown(panel->dailyQuestPanel));
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(opens, 1);
    panel->CloseQuestsCompletedPanel();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(closes, 1);
}

TEST_F(DailyQuestUIManagerTest, TogglingFlipsTheQuestPanelAndTellsTheBoostsEachTime) {
    Build({Serve(10)}, 1);
    engine->Step(kFrame);
    panel->ToggleDailyQuestPanel();
    EXPECT_TRUE(Shown(panel->dailyQuestPanel));
    // The toggle that hides the panel raises onOtherUIOpen as well and not onOtherUIClose, so two
    // toggles count two opens and no close.
    panel->ToggleDailyQuestPanel();
    EXPECT_FALSE(Shown(panel->dailyQuestPanel));
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(closes, 0);
}

TEST_F(DailyQuestUIManagerTest, AClaimPaysHidesItsButtonAndTheLastEffectSwapsPanels) {
    PlayerStats::I()->dailyFoodServeCount = 10;
    Build({Serve(10, 250)}, 2);
    engine->Step(kFrame);
    // The panel must be showing before the claim: the completed panel replaces just a visible
    // quest panel, so the swap checked below depends on this.
    panel->ToggleDailyQuestPanel();
    ASSERT_TRUE(Shown(panel->dailyQuestButtonBadge));
    // Drops earlier impulses, so that the single light one found later belongs to the claim.
    engine::Haptics::ClearImpulses();
    const int before = Score::I()->score;

    Claim(0);
    EXPECT_EQ(Score::I()->score, before + 250);
    EXPECT_FALSE(Shown(holders[0]->claimButton)) << "hidden at once";
    EXPECT_TRUE(Shown(holders[0]->tick));
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge)) << "off at the claim's refresh";
    EXPECT_EQ(Icons(), DailyQuestHolderUI::IconCount);
    // Called directly because the button is already hidden. It stands for a repeated claim while
    // the row is still fading.
    holders[0]->OnClaimButtonClick();
    EXPECT_EQ(Score::I()->score, before + 250) << "a second claim pays nothing";

    // Counted from the claim, 0.5 s finds the fade under way and one icon landed, 1.1 s the row
    // gone and the panels swapped, 1.3 s the last icon landed. The row reports its effects as done
    // when its fade ends, without waiting for the last icon.
    Run(0.5f);
    EXPECT_TRUE(holders[0]->gameObject->ActiveSelf()) << "still fading";
    EXPECT_LT(holders[0]->canvasGroup->Alpha(), 1.0f);
    EXPECT_EQ(Icons(), 4) << "the first icon arrived after 0.4 s";
    Run(0.6f);
    EXPECT_FALSE(holders[0]->gameObject->ActiveSelf());
    EXPECT_TRUE(holders[0]->claimCompleted);
    EXPECT_EQ(effectsDone, 1);
    EXPECT_FALSE(Shown(panel->dailyQuestPanel));
    EXPECT_TRUE(Shown(panel->dailyQuestsCompletedPanel)) << "every quest of the day is claimed";
    const auto impulses = engine::Haptics::Impulses();
    ASSERT_EQ(impulses.size(), 1u);
    EXPECT_EQ(impulses[0].kind, engine::HapticKind::Light);
    Run(0.2f);
    EXPECT_EQ(Icons(), 0) << "the last icon arrived after 1.2 s";
    // Longer than the two-second refresh interval, so a refresh falls within it and must neither
    // bring the row back nor report its effects again.
    Run(2.5f);
    EXPECT_FALSE(holders[0]->gameObject->ActiveSelf()) << "a claimed row stays hidden";
    EXPECT_EQ(effectsDone, 1);
}

TEST_F(DailyQuestUIManagerTest, ARowClaimedBeforeTheLoadFadesOnTheFirstRefresh) {
    PlayerStats::I()->dailyFoodServeCount = 10;
    const auto quest = Serve(10);
    // Stores today's claim before the manager selects, so the quest is listed as claimed. With 10
    // of 10 served it would otherwise offer its button and light the badge.
    quest->SaveClaimed();
    Build({quest, Serve(30)}, 2);
    engine->Step(kFrame);
    EXPECT_TRUE(Shown(holders[0]->tick));
    EXPECT_FALSE(Shown(holders[0]->claimButton));
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
    // The fade runs without a click, and its end is reported just as after a claim. Row 1 then
    // moves up from -260 to -60.
    Run(1.1f);
    EXPECT_FALSE(holders[0]->gameObject->ActiveSelf());
    EXPECT_TRUE(holders[1]->gameObject->ActiveSelf());
    EXPECT_FLOAT_EQ(RowY(1), Stacked(0)) << "re-stacked once the row is gone";
    EXPECT_EQ(effectsDone, 1);
    EXPECT_FALSE(panel->IsOpen()) << "the completed panel replaces only a shown quest panel";
    panel->ToggleDailyQuestPanel();
    EXPECT_TRUE(Shown(panel->dailyQuestPanel)) << "a quest is still open";
}

TEST_F(DailyQuestUIManagerTest, RefreshesEveryTwoSeconds) {
    Build({Serve(10)}, 1);
    engine->Step(kFrame);
    // Changed after the first refresh, so the row and the badge keep their old state until the
    // next one: at 1.9 s nothing has moved, at 2.1 s the button, badge and countdown have.
    PlayerStats::I()->dailyFoodServeCount = 10;
    engine::Clock::Advance(3600.0);
    Run(1.9f);
    EXPECT_FALSE(Shown(holders[0]->claimButton));
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
    EXPECT_EQ(panel->timerText->text, "15:00:00") << "the countdown moves with the refresh";
    Run(0.2f);
    EXPECT_TRUE(Shown(holders[0]->claimButton));
    EXPECT_TRUE(Shown(panel->dailyQuestButtonBadge));
    EXPECT_EQ(panel->timerText->text, "14:00:00");
}

TEST_F(DailyQuestUIManagerTest, AGonePanelNoLongerListens) {
    PlayerStats::I()->dailyFoodServeCount = 10;
    Build({Serve(10)}, 1);
    engine->Step(kFrame);
    // The quest manager sits on an object of its own and outlives the canvas. The extra frame lets
    // the destruction finish before events are raised.
    engine::Destroy(panel->gameObject);
    engine->Step(kFrame);
    DailyQuestManager* quests = DailyQuestManager::I();
    quests->ClaimReward(quests->selectedDailyQuests[0].get());
    // Raised by hand, since the rows went with the panel. The fixture's own listener counts this
    // one call; a row still running its effects would add a second within the 2.5 s.
    DailyQuestHolderUI::onHolderClaimEffectsDone.Invoke();
    Run(2.5f);
    EXPECT_EQ(effectsDone, 1);
}

}  // namespace
