#pragma once

#include <optional>

#include "ads/RewardedAdButtonBase.h"
#include "core/purchase/ExtendAdRemoteConfig.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace engine {
class Collider;
}

// The popup over a pay tile that offers a rewarded-ad unlock and, in popup
// mode ("ExtendAdConfig" enabling money buttons), a money purchase. Created
// from a template whose trigger shows the buttons while the player stands in
// it.
class RewardedPopUp : public engine::Component {
public:
    // Raised each time the buttons are shown or hidden. Process-wide: tests Clear() them.
    static inline engine::Event<> onRewardedPopupOpened;
    static inline engine::Event<> onRewardedPopupClosed;
    // Read by nothing.
    static inline bool showNormalPriceButton = false;

    engine::Ref<engine::GameObject> popupButton;
    engine::Ref<engine::Text> popupButtonText;
    engine::Ref<engine::Text> normalBuyPriceText;
    engine::Ref<RewardedAdButtonBase> rewardedAdBase;
    engine::Ref<engine::GameObject> unlockFreeImage;
    engine::Ref<engine::Button> normalBuyButton;
    // Shown on the ad button; 0 means the ad unlock is free.
    int price = 0;
    // The money button's price.
    int normalPrice = 0;
    engine::TweenHandle uiShowHideSequence;
    // The owner writes the ad button's label itself.
    bool isCustomText = false;
    // The tile is still locked by the tutorial: no buttons while set.
    bool isLockActive = false;
    bool overrideDontShowPriceButton = false;
    bool overrideDontShowAdButton = false;

    // Where the money button stands when the ad panel is suppressed.
    static constexpr float LoneMoneyButtonX = 0.0f;
    static constexpr float LoneMoneyButtonY = 427.0f;
    static constexpr float LoneMoneyButtonZ = -111.0f;

    // Popup mode: the remote document exists and enables money buttons.
    static bool ShowNormalBuyButton();
    static std::optional<ExtendAdRemoteConfig> GetRemoteConfig();

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void SetButtonProperties();
    void ShowPopupButton();
    void HidePopupButton();
};
