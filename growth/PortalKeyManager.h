#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Ease.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine
class Portal;

// The portal keys of a level: every table the player unlocks drops a key,
// saved at once, that flies into the HUD's key counter; the counter and the
// level label show the saved count and level number. Every scene value may
// be absent: without the key templates a key counts in at once.
class PortalKeyManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> keyPrefab;
    engine::Ref<engine::GameObject> keyUIPrefab;
    engine::Ref<engine::GameObject> keyUICanvas;
    engine::Ref<engine::RectTransform> keyUITarget;
    engine::Ref<engine::Text> portalKeyText;
    engine::Ref<Portal> portalScript;
    // The player's node; a dropped key is attached to it.
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Text> levelNumberText;
    // Keys collected in this level; the saved count replaces it at start.
    int keyCount = 0;
    engine::Ease keyFirstDropEase = engine::Ease::OutQuad;
    engine::Ease keySecondDropEase = engine::Ease::OutQuad;

    // A table was unlocked by the player: the node of its pad.
    static inline engine::Event<engine::Transform*> onKeyDrop;
    // Key spending, which nothing starts: target node, player node.
    static inline engine::Event<engine::Transform*, engine::Transform*> onKeySpend;
    // A flying key image reached the counter (after onGetPortalKey).
    static inline engine::Event<> onKeyMovedToUI;
    static inline engine::Event<> onGetPortalKey;

    void KeyDropAnimation(engine::Transform* pad);
    void SaveKeyCount();
    void GainKey();
    void SpendKey(engine::Transform* target, engine::Transform* player);
    // The alternative drop, which nothing invokes.
    void KeyDropActions(engine::Transform* pad);

    void Start() override;
    void OnDestroy() override;

private:
    void ShowKeyCount();
    // The key image flies from the 3D key's screen point to the counter.
    void FlyToCounter(engine::GameObject* key, bool announce);
    void KeyArrived(bool announce);

    engine::EventHandle dropHandle;
    engine::EventHandle spendHandle;
};
