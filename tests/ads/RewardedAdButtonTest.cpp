#include <gtest/gtest.h>

#include <string>

#include "../core/CoreFixture.h"
#include "ads/AdManager.h"
#include "ads/RewardedAdButtonBase.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "sdk/Tarvelon.h"

namespace {

class CountingButton : public RewardedAdButtonBase {
public:
    int granted = 0;

protected:
    std::string ClassName() const override { return "CountingButton"; }
    void OnRewardedFinished() override { ++granted; }
};

class RewardedAdButtonTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        spinner = engine::GameObject::CreateTemplate("Spinner");
        engine::EnsureRectTransform(spinner);
        engine::GameObject* object = engine::GameObject::Create("AdButton");
        object->AddComponent<engine::Button>();
        // Scene values are set before the object wakes, as a scene file would.
        engine::Engine::BuildScope scope;
        button = object->AddComponent<CountingButton>();
        button->spinner = spinner;
        button->price = 100;
        Score::I();  // wakes and starts with the button
    }

    engine::GameObject* spinner = nullptr;
    CountingButton* button = nullptr;
};

TEST_F(RewardedAdButtonTest, WithoutAnAdItStaysOffWithOneSpinner) {
    engine->Step(1 / 60.f);
    Score::I()->SetScore(1000);
    for (int i = 0; i < 3; ++i) button->SetButtonInteractable();
    EXPECT_FALSE(button->button->interactable);
    ASSERT_TRUE(button->spawnedSpinner);
    EXPECT_EQ(button->button->transform->ChildCount(), 1);
}

TEST_F(RewardedAdButtonTest, AClickWithoutAnAdGrantsNothing) {
    engine->Step(1 / 60.f);
    Score::I()->SetScore(1000);
    button->OnButtonClick();
    engine->Step(1 / 60.f);
    EXPECT_EQ(button->granted, 0);
    EXPECT_EQ(Score::I()->score, 1000);
}

struct ResultCase {
    const char* name;
    QLRewardedAdResult result;
    int granted;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedAdButtonResultTest : public RewardedAdButtonTest,
                                   public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RewardedAdButtonResultTest, OnlyAFinishedAdGrants) {
    engine->Step(1 / 60.f);
    button->RewardedAdResultCallback(GetParam().result);
    EXPECT_EQ(button->granted, GetParam().granted);
}

INSTANTIATE_TEST_SUITE_P(Results, RewardedAdButtonResultTest,
                         ::testing::Values(ResultCase{"Finished", QLRewardedAdResult::Finished, 1},
                                           ResultCase{"Skipped", QLRewardedAdResult::Skipped, 0},
                                           ResultCase{"Failed", QLRewardedAdResult::Failed, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedAdButtonTest, AForcedOffButtonIgnoresRefreshes) {
    engine->Step(1 / 60.f);
    button->SetForceNonInteractable();
    engine::Destroy(button->spawnedSpinner.Get());
    engine->Step(1 / 60.f);
    button->SetButtonInteractable();
    EXPECT_FALSE(button->spawnedSpinner);
    button->RemoveForceNonInteractable();
    EXPECT_TRUE(button->spawnedSpinner);
}

}  // namespace
