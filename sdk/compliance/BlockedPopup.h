/*
 * Holds the widget references and the button action of the blocked-account notice, which
 * Initialize receives as texts, a label and a callback.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The blocked-account notice: a text, a warning and one button.
class BlockedPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "BlockedPopup";
    static constexpr const char* Tag = "BLOCKEDPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> warningText;
    engine::Ref<engine::Button> actionButton;
    // The compliance manager passes an action here that sends DELETE_REQUEST_CANCEL through the
    // core, and does nothing when there is no core.
    std::function<void()> onActionCallback;

    void Initialize(const std::string& content, const std::string& warning,
                    const std::string& buttonLabel, std::function<void()> onAction);
    void OnActionClicked();

private:
    engine::EventHandle actionHandle_;
};
