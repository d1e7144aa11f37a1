/*
 * Turns raw pointer input into slide and tap events. Start picks the input source once from the
 * platform name; Update then polls that source and, in swipe mode, hands new positions to
 * ReportMove, which measures them against lastPos. This relies on a press storing its own position
 * in lastPos before the first move is reported.
 */
#include "core/carrying/SlideInput.h"

#include <string>

#include "platform/Application.h"
#include "platform/input/Input.h"

void SlideInput::Start() {
    const std::string platform = engine::Application::PlatformName();
    // Touch needs an exact name, while the mouse is chosen for a name that merely contains
    // "Editor". With neither, Update does nothing.
    if (platform == "Android" || platform == "IPhonePlayer")
        controller = Controller::Touch;
    else if (platform.find("Editor") != std::string::npos)
        controller = Controller::Mouse;
    else
        controller = Controller::None;
}

// Moving from x 100 to x 130 reports x -30. lastPos advances even while the rule mutes slides, so
// the muted distance does not arrive later as one jump.
void SlideInput::ReportMove(engine::Vector3 position) {
    const engine::Vector2 delta{lastPos.x - position.x, lastPos.y - position.y};
    if (!(delta == engine::Vector2{}) && !(ignoreRule && ignoreRule())) onSlide.Invoke(delta);
    lastPos = position;
}

void SlideInput::Update() {
    if (controller == Controller::Touch) {
        if (engine::Input::touchCount() == 0) return;
        const engine::Touch touch = engine::Input::GetTouch(0);
        const engine::Vector3 position{touch.position.x, touch.position.y, 0.0f};
        if (listeningMode == ListeningMode::Tap) {
            if (touch.phase == engine::TouchPhase::Ended) onTap.Invoke();
            return;
        }
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                firstPos = touch.position;
                // Without this the first move would be measured from where the previous swipe
                // ended.
                lastPos = position;
                break;
            case engine::TouchPhase::Moved:
                ReportMove(position);
                break;
            case engine::TouchPhase::Ended:
                firstPos = engine::Vector2{};
                break;
            default:
                break;
        }
    } else if (controller == Controller::Mouse) {
        if (listeningMode == ListeningMode::Tap) {
            if (engine::Input::GetMouseButtonUp(0)) onTap.Invoke();
            return;
        }
        const engine::Vector3 pointer = engine::Input::mousePosition();
        if (engine::Input::GetMouseButtonDown(0)) {
            firstPos = {pointer.x, pointer.y};
            lastPos = pointer;
        } else if (engine::Input::GetMouseButton(0)) {
            ReportMove(pointer);
        }
        if (engine::Input::GetMouseButtonUp(0)) firstPos = engine::Vector2{};
    }
}
