#pragma once

#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The required-update notice. It never closes: the player can only go to
// the store (or to support) and leave the app.
class ForceUpdatePopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "ForceUpdatePopup";
    static constexpr const char* Tag = "UpdatePopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> userIDText;
    engine::Ref<engine::Button> updateButton;
    engine::Ref<engine::Button> supportButton;

    void Initialize(const std::string& content, const std::string& buttonLabel,
                    const std::string& supportLabel, bool supportEnabled);
    void OnUpdateClicked();
    void OnSupportClicked();

    // The store's page of this application: the store link, and the web
    // page for when the link cannot be opened.
    static std::string StoreLink();
    static std::string StoreWebPage();

    void OnDestroy() override;

private:
    void OnFocusRegained();

    engine::EventHandle updateHandle_;
    engine::EventHandle supportHandle_;
    engine::EventHandle focusHandle_;
};
