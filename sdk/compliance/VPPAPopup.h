#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The video-privacy notice: the backend's text, with the game's name filled
// in, and one accept button.
class VPPAPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "VPPAPopup";
    static constexpr const char* Tag = "VPPAPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> acceptButton;
    std::function<void()> onAcceptCallback;

    void Initialize(const std::string& content, const std::string& acceptButtonLabel,
                    std::function<void()> onAccept);
    void OnAcceptClicked();

private:
    engine::EventHandle acceptHandle_;
};
