#pragma once

#include <memory>

#include "core/GameTypes.h"
#include "growth/kiosk/KioskSettings.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Button;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine
class KioskBuyRewardedButton;
class KioskCustomerSpawner;

// A kiosk's sale area on the world map: a short tap while the map shows
// opens its buy panel; a purchase (money or rewarded ad) reveals the kiosk
// building, starts the passers-by and is saved for good. Every scene value
// but the settings may be absent and is then skipped.
class KioskBuyer : public engine::Component {
public:
    static constexpr float TapSeconds = 0.18f;

    // The scene's asset; replaced at start by a private copy.
    std::shared_ptr<KioskSettings> kioskSettings;
    // The building, with the income ring under it.
    engine::Ref<engine::GameObject> kioskObject;
    engine::Ref<engine::GameObject> kioskBuyPanel;
    engine::Ref<engine::Button> buyKioskButton;
    engine::Ref<engine::RectTransform> bgLights;
    engine::Ref<engine::RectTransform> saleImage;
    engine::Ref<engine::GameObject> saleSign;
    engine::Ref<engine::GameObject> areaIndicator;
    engine::Ref<engine::GameObject> popupParticle;
    engine::Ref<engine::SpriteRenderer> areaSprite;
    engine::Ref<KioskCustomerSpawner> kioskCustomerSpawner;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> priceWithAdText;
    engine::Ref<KioskBuyRewardedButton> kioskBuyRewardedButton;
    // The money price, set at start.
    int price = 0;
    // The buy panel is open (stays set after a purchase).
    bool isShowingThis = false;
    // Seconds left of the tap window opened by a press.
    float clickTime = 0.0f;
    int fingerID = 0;

    // Raised once per purchase, before the money is taken.
    static inline engine::Event<KioskStyle> onKioskBought;

    KioskStyle Style() const;
    // The money the rewarded purchase charges.
    int AdPrice() const;
    // Saved as bought.
    bool IsBought() const;

    void OpenKioskBuyPanel();
    void CloseKioskBuyPanel();
    void BuyKiosk();
    void BuyKioskWithAdButton();
    void AnimationComplete();

    // A press on the sale area's collider, and the release of the pointer.
    void PointerDown(bool overUI);
    void PointerUp(bool overUI);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Purchase(int charge);
    engine::Routine BakeAfterPurchase();
    bool pressed = false;
    engine::TweenHandle areaPulse;
};
