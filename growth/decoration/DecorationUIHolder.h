#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

class DecorationBase;
class DecorationManager;
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One cell of a decoration panel: the decoration's picture and price, its
// buy-or-use button, its preview button and, while it is locked, its
// rewarded-ad button. It pops in each time it shows.
class DecorationUIHolder : public engine::Component {
public:
    // Where the buy button moves once the ad button is gone.
    static constexpr engine::Vector3 OwnedBuyButtonPosition{0.0f, -108.0f, 0.0f};

    // ---- Scene values; the buttons may be absent ----
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> cost;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> previewButton;
    engine::Ref<engine::Button> buyWithAdButton;
    std::string checkButtonImage;
    std::string useButtonImage;

    // ---- Set by the panel ----
    std::shared_ptr<DecorationBase> decorationObject;
    int row = 0;
    PlatformType platformType = PlatformType::Burger;
    engine::Ref<DecorationManager> decorationManager;
    // Run when the cell's rewarded ad has been watched to the end.
    std::function<void()> AdButtonCallback;

    // ---- State ----
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 imageStartScale{1, 1, 1};
    engine::Vector3 buyButtonStartScale{1, 1, 1};
    engine::TweenHandle popupSequence;
    engine::TweenHandle buttonPopUpSequence;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void SetProduct(std::shared_ptr<DecorationBase> decoration, DecorationManager* manager);
    // Once owned: no ad button, the buy button lower down with its in-use or use picture.
    void CheckSaveButtonChange();
    // A locked decoration's buy button is enabled exactly when the wallet covers it.
    void CheckPrice();
    void PopUp();
};
