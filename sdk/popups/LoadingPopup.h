#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// A loading notice that closes itself after its time-out (0: never; it then
// waits for the caller to close or replace it). Not a BasePopup: only its
// background takes the remote style.
class LoadingPopup : public engine::Component {
public:
    static constexpr const char* ComponentName = "LoadingPopup";
    static constexpr const char* Tag = "LoadingPopup";

    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Image> popupBackgroundImage;

    // `timeoutSeconds` counts real time: the notice must close even while the
    // game's time scale is 0.
    void Initialize(const std::string& message, float timeoutSeconds);
    void Close();

    LoadingPopup() = default;
    LoadingPopup(const LoadingPopup& other)
        : Component(other),
          loadingText(other.loadingText),
          popupBackgroundImage(other.popupBackgroundImage) {}

    void OnDisable() override;

private:
    engine::Routine AutoClose(float seconds);

    engine::RoutineHandle _autoCloseRoutine;
};
