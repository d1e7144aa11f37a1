#pragma once

#include <functional>
#include <optional>

#include "growth/MapTransition.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "presentation/tutorial/TutorialHighlights.h"

// What the land and kiosk steps share: the map canvas lifted above the HUD
// for the step's life, and the player led onto the world map.
namespace tutorial::map_lesson {

inline constexpr int SortingOrderLift = 5;

// Shows the map button and lifts the map canvas; the order it had before.
inline int LiftMapCanvas(Tutorial& t) {
    const int order = t.MapCanvasSortingOrder();
    if (t.mapUIButton) t.mapUIButton->SetActive(true);
    t.SetMapCanvasSortingOrder(order + SortingOrderLift);
    return order;
}

// Puts back only an order LiftMapCanvas took.
inline void RestoreMapCanvas(Tutorial& t, const std::optional<int>& order) {
    if (order) t.SetMapCanvasSortingOrder(*order);
}

// True when the map is open already; otherwise the map button is
// highlighted (the hand at once) and its click calls `onMapOpened`.
inline bool LeadOntoMap(Tutorial& t, std::function<void()> onMapOpened) {
    if (MapTransition::isMapOn) return true;
    StartHighlight(t.mapUIButtonAnimation, false, false);
    if (t.mapUIButtonAnimation) t.mapUIButtonAnimation->onButtonClicked = std::move(onMapOpened);
    return false;
}

// The world map held still for a step's tour: Lock also takes the canvas's
// taps until Unlock. Release, at every Exit, gives back what is still held,
// so a step left early (the debug skip) leaves no locked map behind.
class MapHold {
public:
    void PauseScroll() { Tutorial::shouldMapScrollPaused = true; }
    void Lock(Tutorial& t) {
        PauseScroll();
        t.SetMapCanvasInteractable(false);
        locked_ = true;
    }
    void Unlock(Tutorial& t) {
        t.SetMapCanvasInteractable(true);
        locked_ = false;
    }
    void Release(Tutorial& t) {
        Tutorial::shouldMapScrollPaused = false;
        if (locked_) Unlock(t);
    }

private:
    bool locked_ = false;
};

// The map button's highlight ends with the step, however it ends.
inline void ReleaseMapButton(Tutorial& t) {
    ClearClickAction(t.mapUIButtonAnimation);
    StopHighlight(t.mapUIButtonAnimation);
}

}  // namespace tutorial::map_lesson
