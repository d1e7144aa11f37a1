#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Button;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine
class LandUnlockRewardedButton;
class MapIndicatorsUI;
class MapTransition;
class Platform;

// A land tile of the world map that sells one further land: a still tap on
// it opens its buy panel (money, or a lower price after a rewarded ad); a
// purchase is saved before the money is taken, and the unlock animation
// reveals the land's restaurant on the map and switches its objects on. At
// later starts the tile finds the land bought and removes itself. The buy
// panel belongs to the tile and goes with it. Only the rewarded button may be
// absent; the other scene values are required.
class BuyNewLand : public engine::Component {
public:
    // A land was bought, at the reveal of its restaurant. Process-wide: tests Clear() it.
    static inline engine::Event<LandType> onLandUnlocked;

    // The money price: the scene's until the set-up reads the remote one.
    int newLandPrice = 0;
    // Money, charged after a rewarded ad; set by the set-up.
    int newLandPriceWithAd = 0;
    engine::Ref<LandUnlockRewardedButton> landUnlockRewardedButton;
    engine::Ref<engine::GameObject> newLandPanel;
    engine::Ref<engine::GameObject> plusSprite;
    // The land's restaurant on the map, hidden until the land is bought.
    engine::Ref<engine::GameObject> shopToUnlock;
    engine::Ref<engine::GameObject> cloudParticle;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> mapCamera;
    engine::Ref<engine::RectTransform> bgLights;
    engine::Ref<engine::RectTransform> saleImage;
    engine::Ref<MapIndicatorsUI> mapIndicatorsUI;
    engine::Ref<engine::GameObject> saleSign;
    engine::Ref<engine::Button> buyNewLandButton;
    // Objects of the land switched on when it is bought.
    std::vector<engine::Ref<engine::GameObject>> otherPlatformParents;
    engine::Ref<engine::GameObject> lineAreaIndicator;
    engine::Ref<engine::SpriteRenderer> areaSprite;
    // Objects removed when the land is bought.
    std::vector<engine::Ref<engine::GameObject>> objectsToDestroy;
    engine::Ref<engine::Text> newLandPriceText;
    engine::Ref<engine::Text> newLandPriceWithAdText;
    engine::Ref<MapTransition> mapTransition;
    engine::Ref<Platform> platformOfNewLand;
    LandType landType = LandType::BBQLand;
    engine::Vector3 playerStartPositionOnNewShop{};
    bool isMouseDown = false;
    engine::Vector3 mouseClickPosition{};
    engine::TweenHandle plusSpriteSequence;
    // Seconds after start before the tile sets itself up.
    float loadLandDelay = 0.0f;

    // The tile's state, as the player sees it.
    enum class State { Waiting, ForSale, Buying };
    State GetState() const { return state; }

    // The purchase: when the land is not bought yet and the wallet covers
    // `price`, saves the land, charges `price` and plays the unlock.
    void BuyNewShopAnimation(int price);
    // The buy panel's money button.
    void BuyButtonClick();
    void CloseNewLandPanel();
    void ShowBuyPanel();
    // The end of the unlock animation.
    void ShopPopup();
    void Unlock();
    // Takes the player into the bought land, off the map. For scene wiring.
    void GoInsideNewShop();

    // A press on the tile's collider at a screen point, and the pointer's
    // release (`onTile`: over the tile's collider).
    void PointerDown(engine::Vector2 screen);
    void PointerUp(engine::Vector2 screen, bool overUI, bool onTile);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine SetUp();
    void PrepareSale();
    void DestroyTile();

    State state = State::Waiting;
    bool panelShown = false;
};
