/*
 * Declares the data-request popup, whose texts and links come from one Pin record and whose button
 * runs a single stored action.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/compliance/ComplianceRecords.h"
#include "sdk/popups/BasePopup.h"

// The data-request answer: the backend's text with its three links and a
// back button.
class PINPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "PINPopup";
    static constexpr const char* Tag = "PINPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> backButton;
    // Optional: when it is empty, the back button only closes the popup.
    std::function<void()> onBackCallback;

    void Initialize(const Pin& pinData, const std::string& backButtonLabel,
                    std::function<void()> onBack);
    void OnBackClicked();

private:
    engine::EventHandle backHandle_;
};
