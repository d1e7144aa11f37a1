/*
 * Takes payment for a table while the player stands on its tile, then opens the table and records
 * it. Awake sets the starting price, Start replaces it with a saved remainder or opens an already
 * bought tile, and the trigger callbacks move money from the wallet to the price. Activate is the
 * common end of both the loaded and the paid unlock, and unlocked_ makes it run once. The
 * remaining price is written whenever the wallet is saved, so the two stay in step.
 */
#include "core/service/TableUnlock.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/PricingSettings.h"
#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/service/Table.h"
#include "growth/PlatformParts.h"
#include "growth/PortalKeyManager.h"
#include "growth/SlotAndPartIndex.h"
#include "platform/Haptics.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace {

// The remote document "BurgerFirstTablesPricing".
struct BurgerFirstTablesPricing {
    int firstTablePrice = 0;
    int secondTablePrice = 0;
};
ENGINE_JSON_RECORD(BurgerFirstTablesPricing, firstTablePrice, secondTablePrice)

bool IsPlayer(const engine::Collider* other) {
    return other && other->CompareTag("Player");
}

}  // namespace

void TableUnlock::Awake() {
    platformParts = GetComponentInParent<PlatformParts>();
    if (uniqueSaveName.empty()) {
        if (pricing && platformParts) {
            const std::vector<int> prices = pricing->TableUnlock();
            // The number of extended parts picks the price: a count of 2 reads the third entry. An
            // index outside the list keeps the price the tile came with.
            const int index = platformParts->extendPartCount;
            if (index >= 0 && index < static_cast<int>(prices.size()))
                price = prices[static_cast<std::size_t>(index)];
            else
                engine::Log::Warning("Table price list of " + EnumName(platformType) +
                                     " has no price " + std::to_string(index) +
                                     "; the tile keeps its price " + std::to_string(price));
        }
    } else if (platformType == PlatformType::Burger) {
        auto remote = RemoteConfigUtils::GetRemoteJSONValue<BurgerFirstTablesPricing>(
            "BurgerFirstTablesPricing");
        // Without the remote document the tile keeps its own price; the label is filled in later
        // by Load.
        if (!remote) return;
        if (uniqueSaveName == "BurgerFirstTable1") price = remote->firstTablePrice;
        if (uniqueSaveName == "BurgerFirstTable2") price = remote->secondTablePrice;
    }
    ShowPrice();
}

void TableUnlock::Start() {
    Load();
    // Taken after Load, so that stepping off without paying compares equal and writes nothing.
    savedPrice_ = price;
    // Every save of the wallet also holds what was drained into the tile.
    SaveManager::I()->onSaving.Subscribe(this, [this] { SavePrice(); });
}

// Burger with slot 1 and part 2 gives "Burgertable12". Changing this format would lose the prices
// already saved under it.
std::string TableUnlock::PriceKey() const {
    const auto* slot = GetComponent<SlotAndPartIndex>();
    if (!slot) return {};
    return EnumName(platformType) + "table" + std::to_string(slot->slotIndex) +
           std::to_string(slot->partIndex);
}

void TableUnlock::Load() {
    if (const std::string key = PriceKey(); !key.empty()) {
        const int saved = SaveManager::I()->LoadPrice(key);
        // A saved 0 counts as no saved price, so the price from Awake stays.
        if (saved != 0) price = saved;
    }
    ShowPrice();
    // The flag's presence alone means unlocked. Passing false leaves out the haptics and the key
    // drop, which belong to a fresh purchase.
    if (!uniqueSaveName.empty() && engine::SaveFile().KeyExists(uniqueSaveName)) Activate(false);
}

void TableUnlock::SavePrice() {
    const std::string key = PriceKey();
    if (key.empty()) return;
    SaveManager::I()->SavePrice(key, price);
    savedPrice_ = price;
}

void TableUnlock::OnApplicationPause(bool paused) {
    if (paused) SavePrice();
}

void TableUnlock::OnApplicationQuit() {
    SavePrice();
}

void TableUnlock::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other) || unlocked_) return;
    Score* wallet = Score::I();
    if (wallet->score <= 0) {
        wallet->score = 0;
        return;
    }
    Score::onSpendingMoneyStay.Invoke();
}

void TableUnlock::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other) || unlocked_) return;
    Score* wallet = Score::I();
    if (wallet->score <= 0) {
        wallet->score = 0;
    } else {
        // What the wallet gives up in this step comes off the price: 50 owed and 20 taken leaves
        // 30.
        price -= wallet->DecreaseByTime(engine::Time::fixedDeltaTime, static_cast<float>(price),
                                        DrainDelay);
    }
    // Checked whatever the wallet holds, so a tile that owes nothing opens even for a player
    // without money.
    if (price <= 0) {
        Score::onSpendingMoneyExit.Invoke();
        onTableUnlocked.Invoke(platformType);
        // Cleared before SavePurchase, since saving the wallet also writes the price through
        // SavePrice.
        price = 0;
        Activate(true);
        wallet->ResetElapsedTime();
        CreateNewTableAnimation();
        Save();
        // The unlocked slot and the wallet that paid for it, in one write.
        SaveManager::I()->SavePurchase();
    }
    ShowPrice();
}

void TableUnlock::OnTriggerExit(engine::Collider* other) {
    // The unlock itself switches the collider off; that exit was already reported.
    if (!IsPlayer(other) || unlocked_) return;
    // Writes only when money moved since the last save, so walking across the tile costs no write.
    if (price != savedPrice_) SaveManager::I()->SavePurchase();
    // Restarts the wallet's timer, so the next visit waits out the delay again.
    Score::I()->ResetElapsedTime();
    Score::onSpendingMoneyExit.Invoke();
}

void TableUnlock::Activate(bool unlockedByPlayer) {
    if (unlocked_) return;
    // Set before the collider is switched off, because OnTriggerExit relies on it to ignore the
    // exit this causes.
    unlocked_ = true;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (table) table->gameObject->SetActive(true);
    if (unlockedByPlayer) {
        engine::Haptics::Medium();
        PortalKeyManager::onKeyDrop.Invoke(transform);
    }
    if (tableUnlockUI) tableUnlockUI->SetActive(false);
    if (const auto* slot = GetComponent<SlotAndPartIndex>(); slot && platformParts)
        platformParts->SaveSlot(slot->partIndex, slot->slotIndex, slot->platformType, true);
    if (objectToDestroyOnActivate) engine::Destroy(objectToDestroyOnActivate.Get());
    Save();
}

// Writes only the flag of a tile with its own save name, and nothing while saves are frozen. Tiles
// of a part are recorded by SaveSlot in Activate.
void TableUnlock::Save() {
    if (uniqueSaveName.empty()) return;
    if (SaveManager* save = SaveManager::I(); save->IsSaveFrozen()) return;
    engine::SaveFile().Save(uniqueSaveName, true);
}

void TableUnlock::CreateNewTableAnimation() {
    // The delayed callbacks check this reference because the tile may be gone when they run.
    engine::Ref<TableUnlock> self = this;
    GameManager::I()->InvokeDelegate(
        [self] {
            if (!self || !self->fx) return;
            engine::GameObject* effect = engine::Instantiate(
                self->fx.Get(),
                self->transform->Position() + engine::Vector3::up() * self->fxOffsetY,
                engine::Quaternion::identity());
            effect->transform->SetLocalScale(engine::Vector3::one() * self->fxScale);
        },
        fxDelay, this);

    if (!table) return;
    engine::Transform* t = table->transform;
    t->SetLocalScale({0.1f, 0.1f, 0.1f});
    // Append starts a new step and Join runs alongside it. With all false only the height scale
    // changes, and the x and z arguments are ignored.
    auto step = [t](engine::Sequence& s, float x, float y, float z, std::optional<float> height,
                    float seconds, bool all) {
        if (all) {
            s.Append(engine::Tween::ScaleX(t, x, seconds));
            s.Join(engine::Tween::ScaleY(t, y, seconds));
        } else {
            s.Append(engine::Tween::ScaleY(t, y, seconds));
        }
        if (all) s.Join(engine::Tween::ScaleZ(t, z, seconds));
        if (height) s.Join(engine::Tween::MoveLocalY(t, *height, seconds));
    };
    // Squash, leap to 1.6, land, then a smaller hop to 0.6, about 0.58 s in total. The last step
    // must end at scale 1 and local height 0, as the table stays that way.
    engine::Sequence seq = engine::Sequence::Create();
    step(seq, 1.2f, 0.3f, 1.6f, std::nullopt, 0.03f, true);
    step(seq, 1.4f, 1.8f, 1.4f, 1.6f, 0.22f, true);
    step(seq, 1.0f, 1.0f, 1.0f, 0.0f, 0.15f, true);
    step(seq, 0.0f, 1.1f, 0.0f, 0.6f, 0.1f, false);
    step(seq, 0.0f, 1.0f, 0.0f, 0.0f, 0.08f, false);
    seq.SetTarget(t);
    seq.OnComplete([self] {
        if (!self || !self->newTableUnlockedText) return;
        const engine::Vector3 at = self->transform->Position();
        engine::GameObject* text =
            engine::Instantiate(self->newTableUnlockedText.Get(), at + engine::Vector3::up() * 2.0f,
                                engine::Quaternion::identity());
        engine::Ref<engine::GameObject> label = text;
        // The text starts 2 above the tile and ends 8 above it, rising 6 units in 1.5 s before it
        // is destroyed.
        engine::Tween::MoveY(text->transform, at.y + 8.0f, 1.5f).OnComplete([label] {
            if (label) engine::Destroy(label.Get());
        });
    });
}

void TableUnlock::ShowPrice() {
    // The plain amount, so the label visibly counts down while money drains in.
    if (scoreText) scoreText->text = std::to_string(price);
}
