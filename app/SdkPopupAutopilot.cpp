/*
 * Each Tick looks up the SDK popup on screen, lets PrimaryButton pick its button or refuse, and
 * clicks that button once a random delay has run out. The popup and its due time are kept between
 * calls, so a tap takes repeated ticks.
 */
#include "app/SdkPopupAutopilot.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "sdk/popups/BasePopup.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace app {
namespace {

// The popup's primary button, when the autopilot may answer it.
engine::Image* PrimaryButton(engine::GameObject* popup) {
    const std::optional<PopupType> type = TarvelonPopupManager::PopupOnScreen();
    if (!popup || !type || *type == PopupType::ForceUpdate || *type == PopupType::Blocked)
        return nullptr;
    const BasePopup* base = popup->GetComponent<BasePopup>();
    return base ? base->buttonImage.Get() : nullptr;
}

}  // namespace

void SdkPopupAutopilot::Tick() {
    const TarvelonPopupManager* host = TarvelonPopupManager::Existing();
    engine::GameObject* popup = host ? host->CurrentPopup() : nullptr;
    engine::Image* button = PrimaryButton(popup);
    if (!button || !button->gameObject->ActiveInHierarchy()) {
        // Dropping both makes a popup whose button reappears wait a fresh delay.
        popup_.Reset();
        tapAt_.reset();
        return;
    }
    // A player reads each popup for a moment before tapping.
    if (popup_.Get() != popup || !tapAt_) {
        popup_ = popup;
        // A draw of 0.8 at 10.0 s taps on the first tick at or after 10.8 s.
        tapAt_ = engine::Time::realtimeSinceStartup + engine::Random::Range(0.5f, 1.5f);
    }
    if (engine::Time::realtimeSinceStartup < *tapAt_) return;
    const auto corners = engine::EnsureRectTransform(button->gameObject)->GetScreenCorners();
    engine::EventSystem::ClickAt(
        {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
    // The popup is still remembered, but without a time: if it stays up, the next tick draws a new
    // delay and it is tapped again.
    tapAt_.reset();
}

}  // namespace app
