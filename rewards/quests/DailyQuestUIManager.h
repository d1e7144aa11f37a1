#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class CravelinListView;

// The daily quest panel: one row per quest of today's list, refreshed at
// start, every 2 s and after each claim; a badge on its HUD button while a
// quest can be claimed; the time to local midnight; and a panel of its own
// once every quest of the day is claimed. Opening and closing it tell the
// boost buttons to slide away and back.
class DailyQuestUIManager : public engine::Component {
public:
    static constexpr float RefreshSeconds = 2.0f;

    // Scene values; each may be absent.
    engine::Ref<engine::GameObject> dailyQuestButtonBadge;
    engine::Ref<engine::GameObject> dailyQuestPanel;
    engine::Ref<engine::GameObject> questHolderContainer;
    engine::Ref<CravelinListView> listView;
    engine::Ref<engine::RectTransform> moneyAimPosition;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::GameObject> dailyQuestsCompletedPanel;
    engine::Ref<engine::Text> completedPanelTimerText;
    // The HUD button wired to ToggleDailyQuestPanel and each panel's close
    // button wired to CloseQuestsCompletedPanel (scene wiring, kept here for
    // the tutorial and the autopilot).
    engine::Ref<engine::Button> dailyQuestButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> completedPanelCloseButton;
    // The rows, in child order of the container (set when the panel starts).
    std::vector<engine::Ref<engine::GameObject>> dailyQuestHolders;

    void Start() override;
    void OnDestroy() override;

    void FindDailyQuestHolders();
    void PopulateDailyQuestsHolders();
    void ToggleDailyQuestPanel();
    void CloseQuestsCompletedPanel();
    void BadgeSetActive(bool active);
    // Every quest of today's list is claimed (also when there is none).
    bool AllQuestsForTodayCompleted() const;
    void CheckQuestsCompletedPanelWhenClaim();
    // The quest panel or the completed panel is shown.
    bool IsOpen() const;

private:
    engine::EventHandle claimedHandle, effectsDoneHandle;
};
