#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The no-connection notice with its retry button. Retrying while still
// offline leaves the notice to be replaced by the fresh one the action shows.
class NetworkOfflinePopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "NetworkOfflinePopup";
    static constexpr const char* Tag = "NetworkOfflinePopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> retryButton;
    std::function<void()> onRetryCallback;

    void Initialize(const std::string& content, const std::string& buttonLabel,
                    std::function<void()> onRetry);
    // The retry button's handler.
    void OnRetryClicked();

private:
    engine::EventHandle retryHandle_;
};
