#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The terms and privacy notice: the backend's text with its two links and
// one accept button, whose label is shown exactly as sent.
class TOSPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "TOSPopup";
    static constexpr const char* Tag = "TOSPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> acceptButton;
    std::string tosUrl;
    std::string privacyUrl;
    std::function<void()> onAcceptCallback;

    void Initialize(const std::string& content, const std::string& tosText,
                    const std::string& tosUrl, const std::string& privacyText,
                    const std::string& privacyUrl, const std::string& acceptButtonLabel,
                    std::function<void()> onAccept);
    // Closes first, then accepts: the action may show the next popup.
    void OnAcceptClicked();

private:
    engine::EventHandle acceptHandle_;
};
