/*
 * Assembles the daily quests: a manager on the scene's manager object and, under the HUD, a
 * full-screen canvas with the quest button, the quest panel and the completed panel. Small helpers
 * make the labels, windows and rows, and BuildDailyQuests stores what they return in the fields of
 * one DailyQuestUIManager, which also receives the panel clicks. The button is made before the
 * panels that cover it. Both panels start inactive, as do the badge and the row parts that depend
 * on a quest's state. The scene's managers, HUD and UI objects must exist before the build.
 */
#include "scenes/DailyQuestFeature.h"

#include <string>

#include "ads/Tracker.h"
#include "core/ScriptableBase.h"
#include "core/UIManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ui/CravelinListView.h"
#include "presentation/ui/EnterAnimation.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestManager.h"
#include "rewards/quests/DailyQuestPool.h"
#include "rewards/quests/DailyQuestUIManager.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Rows in the panel: as many as a day lists by default.
constexpr int kQuestRows = 4;
// The canvas and both backdrops share this size, so a backdrop covers the same area as the canvas.
constexpr engine::Vector2 kScreen{1080.0f, 1920.0f};
// The height of 180 is repeated as the list's rowHeight in BuildDailyQuests; change both together.
constexpr engine::Vector2 kRowSize{800.0f, 180.0f};
// Used in both windows. Counted from the window's centre, the 100 wide button reaches x 430 and y
// 590, just inside the half sizes of 450 and 600.
constexpr engine::Vector2 kCloseAt{380.0f, 540.0f};
constexpr engine::Vector2 kCloseSize{100.0f, 100.0f};

// Returns the text component instead of its object, so the caller can store it straight in a panel
// or row field. Without a text argument the label starts blank.
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                    engine::Vector2 size, const std::string& text = {}) {
    auto* label = UiObject(name, parent, at, size)->AddComponent<engine::Text>();
    label->text = text;
    return label;
}

// Returns its argument, so an object can be made, switched off and assigned in one expression. The
// argument must not be null.
engine::GameObject* Hidden(engine::GameObject* object) {
    object->SetActive(false);
    return object;
}

// A screen-wide backdrop (it covers the HUD button) with a window in it.
engine::GameObject* PanelWindow(const std::string& name, engine::Transform* parent,
                                engine::GameObject*& window) {
    // There are two results: the backdrop is returned and the window comes back through the
    // reference. Callers put content in the window but hide the backdrop, which takes the window
    // with it.
    engine::GameObject* backdrop = UiObject(name, parent, {}, kScreen);
    backdrop->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.6f};
    window = UiObject("Window", backdrop->transform, {}, {900.0f, 1200.0f});
    window->AddComponent<engine::Image>()->sprite = "panel";
    window->AddComponent<EnterAnimation>()->animationStyle = EnterAnimation::AnimationStyle::PopUp;
    return backdrop;
}

// Builds one row and stores its parts in the row's DailyQuestHolderUI. The index only serves the
// name, counted from 1, so index 0 gives DailyQuestRow1. The row is left at the origin because the
// spacing is given to the list view.
void AddQuestRow(int index, engine::Transform* list, engine::GameObject* moneyIcon) {
    engine::GameObject* object =
        UiObject("DailyQuestRow" + std::to_string(index + 1), list, {0.0f, 0.0f}, kRowSize);
    object->AddComponent<engine::Image>()->sprite = "quest_row";
    auto* row = object->AddComponent<DailyQuestHolderUI>();
    engine::Transform* r = object->transform;
    row->canvasGroup = object->AddComponent<engine::CanvasGroup>();
    row->moneyIconUI = moneyIcon;
    row->questExplanationText = Label("QuestText", r, {-120.0f, 40.0f}, {520.0f, 70.0f});
    row->rewardText = Label("RewardText", r, {300.0f, 40.0f}, {160.0f, 70.0f});
    engine::GameObject* bar =
        UiObject("ProgressBarContainer", r, {-120.0f, -40.0f}, {520.0f, 50.0f});
    row->progressBarContainer = bar;
    auto* fill =
        UiObject("ProgressBar", bar->transform, {}, {520.0f, 50.0f})->AddComponent<engine::Image>();
    // A filled image can show part of its width without being resized, so the bar keeps its 520
    // units at any progress.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    row->progressBar = fill;
    row->progressBarText = Label("ProgressText", bar->transform, {}, {520.0f, 50.0f});
    engine::Button* claim = UiButton("ClaimButton", r, {300.0f, -40.0f}, {200.0f, 80.0f});
    Label("Caption", claim->transform, {}, {200.0f, 80.0f}, "Claim");
    claim->onClick.AddListener(row, [row] { row->OnClaimButtonClick(); });
    // The claim button, the ad button and the tick share the spot (300, -40). All three start
    // inactive so that they do not overlap before the row's state is known.
    row->claimButton = Hidden(claim->gameObject);
    row->claimAgainWithAdButton = Hidden(
        UiButton("ClaimAgainWithAdButton", r, {300.0f, -40.0f}, {200.0f, 80.0f})->gameObject);
    row->tick = Hidden(UiObject("Tick", r, {300.0f, -40.0f}, {80.0f, 80.0f}));
    row->tick->AddComponent<engine::Image>()->sprite = "tick";
}

}  // namespace

void BuildDailyQuests(GameplayScene& scene) {
    auto* quests = scene.managers->AddComponent<DailyQuestManager>();
    // The pool asset must be loadable here, since its quest list is read at once.
    quests->dailyQuestPool = ScriptableBase::Load<DailyQuestPool>()->quests;

    engine::GameObject* canvas = UiObject("DailyQuestCanvas", scene.hud->transform, {}, kScreen);
    auto* panel = canvas->AddComponent<DailyQuestUIManager>();
    engine::Transform* c = canvas->transform;
    if (scene.ui->scoreUIMoney)
        panel->moneyAimPosition = scene.ui->scoreUIMoney->GetComponent<engine::RectTransform>();

    // The HUD button, under the map button.
    engine::Button* button = UiButton("DailyQuestButton", c, {430.0f, 540.0f}, {140.0f, 140.0f});
    button->GetComponent<engine::Image>()->sprite = "daily_quests";
    button->onClick.AddListener(panel, [panel] { panel->ToggleDailyQuestPanel(); });
    // A second listener keeps the tracking apart from the toggle. The tracker is looked up at each
    // click, so it need not exist during the build.
    button->onClick.AddListener(panel, [] { Tracker::I()->TrackDailyQuestButtonClick(); });
    panel->dailyQuestButton = button;
    engine::GameObject* badge =
        Hidden(UiObject("Badge", button->transform, {55.0f, 55.0f}, {40.0f, 40.0f}));
    badge->AddComponent<engine::Image>()->sprite = "badge";
    panel->dailyQuestButtonBadge = badge;

    engine::GameObject* window = nullptr;
    engine::GameObject* questPanel = PanelWindow("DailyQuestPanel", c, window);
    engine::Transform* w = window->transform;
    Label("Title", w, {0.0f, 540.0f}, {600.0f, 90.0f}, "Daily Quests");
    panel->timerText = Label("TimerText", w, {0.0f, 460.0f}, {400.0f, 60.0f});
    engine::GameObject* list = UiObject("DailyQuestList", w, {0.0f, 400.0f}, {860.0f, 900.0f});
    auto* stack = list->AddComponent<CravelinListView>();
    // Taken as a lead-in, a height and a gap, these values need 40 + 4 * 180 + 3 * 20 = 820 units
    // for four rows, which fits the list's 900.
    stack->rowHeight = 180;
    stack->rowOffset = 20;
    stack->firstItemOffset = 40;
    panel->questHolderContainer = list;
    panel->listView = stack;
    for (int i = 0; i < kQuestRows; ++i) AddQuestRow(i, list->transform, scene.ui->money.Get());
    engine::Button* close = UiButton("CloseButton", w, kCloseAt, kCloseSize);
    close->onClick.AddListener(panel, [panel] { panel->CloseQuestsCompletedPanel(); });
    panel->closeButton = close;
    // Hidden only after its content is in place; the rows and the close button go inactive with
    // the backdrop.
    panel->dailyQuestPanel = Hidden(questPanel);

    engine::GameObject* doneWindow = nullptr;
    engine::GameObject* donePanel = PanelWindow("DailyQuestsCompletedPanel", c, doneWindow);
    Label("Title", doneWindow->transform, {0.0f, 200.0f}, {700.0f, 90.0f},
          "Every quest of the day is done");
    Label("NextQuests", doneWindow->transform, {0.0f, 60.0f}, {700.0f, 60.0f}, "New quests in");
    // Each panel has a timer label of its own, so the UI manager holds two separate text fields.
    panel->completedPanelTimerText =
        Label("CompletedPanelTimerText", doneWindow->transform, {0.0f, -20.0f}, {400.0f, 60.0f});
    engine::Button* doneClose =
        UiButton("CloseButton", doneWindow->transform, kCloseAt, kCloseSize);
    doneClose->onClick.AddListener(panel, [panel] { panel->CloseQuestsCompletedPanel(); });
    panel->completedPanelCloseButton = doneClose;
    panel->dailyQuestsCompletedPanel = Hidden(donePanel);
}

}  // namespace scenes
