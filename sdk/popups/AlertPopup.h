#pragma once

#include <optional>
#include <string>

#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// A title and a message with an OK button. The title goes to the first title label.
class AlertPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "AlertPopup";
    static constexpr const char* Tag = "AlertPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> okButton;

    // A missing title or message shows as empty.
    void Initialize(const std::optional<std::string>& title,
                    const std::optional<std::string>& message);
    void OnOkClicked();
};
