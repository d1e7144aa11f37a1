#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"
#include "rewards/BoostSettings.h"

class Server;
class BoostActivateRewardedButton;

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

// The hub of the collectible boosts. It counts served VIP customers and
// every N-th one asks the boost managers for a pickup of the next kind in
// the spawn order; it opens the boost panel when the player stands on a
// pickup (free on the first use of a kind, after a rewarded ad later) and on
// collection tells every boost manager which boost to start. It owns the
// static events through which the boosts, the player, the other panels and
// the sound talk about boosts.
class BoostManager : public engine::Component {
public:
    // A boost manager's pickup was touched: its panel record and the pickup.
    static inline engine::Event<const BoostSettings&, engine::GameObject*> onBoostPanelActivate;
    // The player collected the boost of the open panel.
    static inline engine::Event<const BoostSettings&> onBoostActivated;
    // A VIP was served: the customer's object, the carrier, whether the
    // customer came during a speed boost.
    static inline engine::Event<engine::GameObject*, Server*, bool> onVipCustomerServed;
    // A pickup of that kind is due beside the customer.
    static inline engine::Event<engine::GameObject*, BoostStyle> onBoostSpawn;
    // Right after onBoostSpawn when the player served: the drop sound.
    static inline engine::Event<BoostStyle> onBoostSpawnedByPlayer;
    // A panel that covers the screen opened or closed.
    static inline engine::Event<> onOtherUIOpen;
    static inline engine::Event<> onOtherUIClose;
    // The player left a pickup, or one expired under it. Carries the pickup.
    static inline engine::Event<engine::GameObject*> onPlayerExitBoost;
    // The pickup the player stands on is to go (collected or declined).
    static inline engine::Event<> onBoostClaimedForDestroy;
    // A starting boost lengthened a running one.
    static inline engine::Event<> onBoostCombo;

    // Seconds a pickup lies on the floor; copied from `boostLifeTime` when the hub wakes.
    static inline float boostLifeTimeStatic = 20.0f;
    // Boosts collected from the panel since the process started (the run summary).
    static inline int boostsCollected = 0;

    // Scene values.
    bool isBottomPanel = false;
    engine::Ref<engine::RectTransform> boostComboText;
    engine::Ref<engine::GameObject> boostPanelMid;
    engine::Ref<engine::Text> headerMid;
    engine::Ref<engine::Text> explanationMid;
    engine::Ref<engine::Button> firstCollectButtonMid;
    engine::Ref<engine::Button> noThanksButtonMid;
    engine::Ref<BoostActivateRewardedButton> rewardedButtonScript;
    engine::Ref<engine::GameObject> boostPanel;
    engine::Ref<engine::RectTransform> boostPanelBackground;
    engine::Ref<engine::Text> header;
    engine::Ref<engine::Text> explanation;
    // Shown by the middle variant once the free first use of the kind is spent.
    engine::Ref<engine::Button> collectWithAdButton;
    std::vector<engine::Ref<engine::GameObject>> uiImageObjects;
    std::vector<engine::Ref<engine::GameObject>> uiImageObjectsMid;
    float boostLifeTime = 20.0f;
    int minVipServeCount = 3;
    int maxVipServeCount = 5;
    int boostVipServeDelayCount = 2;
    // Expected to hold at least one style; the remote order replaces it at start.
    std::vector<BoostStyle> boostSpawnRow;

    // Run time.
    engine::Sequence backgroundSlide;
    engine::Sequence midPanelOpenSequence;
    int randomVipServeCount = 0;
    int servedVipCount = 0;
    int boostRow = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // True while a timed boost (speed, magnet, golden food) runs; a chest never counts.
    static bool IsAnyBoostActive();

    void CollectWithAdButtonClicked(const BoostSettings& b);
    // The decline action: removes the pickup stood on, then closes the panel.
    void CloseButtonClick();

    void SetBoostPanel(const BoostSettings& b, engine::GameObject* collidedObject);
    void OpenPanel(const BoostSettings& b);
    void ClosePanel(engine::GameObject* collidedObject);
    void VipCustomerServed(engine::GameObject* custTransform, Server* server, bool fromSpeedBoost);
    void BoostComboAnimation();
    void RemoveDestroyedBoostFromList(engine::GameObject* boostObj);
    void SetRandomVipServeCount();

    // How often the player entered the pickup so far (0 after the first
    // entry); -1 when the hub holds no count for it.
    int CollideCount(const engine::GameObject* pickup) const;

    // Every static event and value back to its start, for tests.
    static void ResetStatics();

private:
    // Keyed by the pickup's object id (slot and generation), so a new
    // pickup in a reused slot never inherits an old count.
    struct IdLess {
        bool operator()(engine::ObjectId a, engine::ObjectId b) const {
            return a.index != b.index ? a.index < b.index : a.generation < b.generation;
        }
    };
    std::map<engine::ObjectId, int, IdLess> collideCount;

    void OpenBottomPanel(const BoostSettings& b);
    void OpenMiddlePanel(const BoostSettings& b);

    engine::EventHandle panelHandle, servedHandle, exitHandle, comboHandle, destroyedHandle;
};
