#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine
class PlatformParts;
class PricingSettings;
class Table;

// The pay tile of one table: while the player stands on it the wallet drains
// into the price; at 0 the table pops up, the unlock is saved (the platform's
// extension record for tiles of a part, the tile's own flag for tiles placed
// in the scene) and a portal key may drop.
class TableUnlock : public engine::Component {
public:
    static inline engine::Event<PlatformType> onTableUnlocked;

    engine::Ref<engine::Text> scoreText;
    std::shared_ptr<PricingSettings> pricing;
    engine::Ref<engine::GameObject> newTableUnlockedText;  // template
    engine::Ref<engine::GameObject> fx;                    // template
    engine::Ref<Table> table;
    engine::Ref<engine::GameObject> tableUnlockUI;
    PlatformType platformType = PlatformType::Burger;
    // Found among the parents on creation; absent for a tile outside a platform.
    engine::Ref<PlatformParts> platformParts;
    engine::Ref<engine::GameObject> objectToDestroyOnActivate;
    // Still owed; 0 once the table is unlocked.
    int price = 0;
    float decreaseAmount = 60.0f;      // not read
    float scoreDecreaseAmount = 0.0f;  // not read
    float fxScale = 2.5f;
    float fxOffsetY = 1.6f;
    float fxDelay = 0.18f;
    // Save key of a tile placed in the scene; empty for tiles of a part.
    std::string uniqueSaveName;
    // Seconds the player stands before money moves.
    static constexpr float DrainDelay = 0.15f;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void Activate(bool unlockedByPlayer);
    void Save();
    void Load();
    void SavePrice();
    void CreateNewTableAnimation();
    bool IsUnlocked() const { return unlocked_; }
    // "Burger" + "table" + slot + part, or empty for a tile without a SlotAndPartIndex.
    std::string PriceKey() const;

private:
    void ShowPrice();
    bool unlocked_ = false;
    // The price at the last save: what was drained since is written with the
    // wallet when the player steps off.
    int savedPrice_ = 0;
};
