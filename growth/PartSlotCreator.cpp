/*
 * Fills one platform part with its bonus waiter, bonus items and table slots. Create finds the
 * owning PlatformParts, whose description for this part index supplies the templates, rotations
 * and heights. Saved unlock flags come from savedPlatformPartList, which must be filled before
 * Create because the slots are built at once. Each slot is stamped with its part index, slot index
 * and platform type, the same three values that PlatformParts::SaveSlot takes to address a flag.
 */
#include "growth/PartSlotCreator.h"

#include <algorithm>

#include "core/service/Platform.h"
#include "core/service/TableUnlock.h"
#include "growth/PlatformParts.h"
#include "growth/SlotAndPartIndex.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "rewards/BonusWaiter.h"

namespace {

// Setting the world rotation after parenting cancels the part's own turn, and the record's
// rotation is then added about the object's own axes. With a part turned 90 degrees about y, an
// unturned template and a record of 30, the local turn goes from -90 to -60, which is 30 in the
// world.
void PlaceOnPart(engine::GameObject* object, const engine::GameObject* source,
                 engine::Transform* part, const ExtendPartBonusItemBase& record) {
    object->transform->SetParent(part);
    object->transform->SetRotation(source->transform->Rotation());
    object->transform->SetLocalPosition(record.spawnPosition);
    object->transform->SetLocalRotation(object->transform->LocalRotation() *
                                        engine::Quaternion::Euler(record.rotation));
}

}  // namespace

void PartSlotCreator::Create(int partIndex) {
    // Looked up again from the parents, so the part must already sit under its PlatformParts.
    // Without one there is no description and no default template, and no slot is made.
    platformParts = GetComponentInParent<PlatformParts>();
    _partIndex = partIndex;
    CreateSlots();
}

void PartSlotCreator::CreateSlots() {
    const NewPlatformPart* description = nullptr;
    if (platformParts && _partIndex >= 0 &&
        _partIndex < static_cast<int>(platformParts->platformParts.size()))
        description = &platformParts->platformParts[static_cast<std::size_t>(_partIndex)];
    if (description) {
        CreateBonusWaiter(*description);
        CreateBonusItems(*description);
    }

    const engine::GameObject* fallback =
        platformParts ? platformParts->defaultSlotPart.Get() : nullptr;
    if (static_cast<int>(slotTransforms.size()) > PlatformPart::SlotsPerPart)
        engine::Log::Warning("PartSlotCreator: " + gameObject->name + " has " +
                             std::to_string(slotTransforms.size()) + " slot points; only " +
                             std::to_string(PlatformPart::SlotsPerPart) + " can be saved");
    // The part index is used twice: it picks the saved part, then the row inside that part's
    // unlockedSlots. Slot 1 of part 2 is read from entry 2 at [2][1], the place SaveSlot writes
    // it. An index past the saved list leaves every slot locked.
    const bool savedPart = _partIndex >= 0 && _partIndex < PlatformPart::MaxParts &&
                           _partIndex < static_cast<int>(savedPlatformPartList.size());
    for (int s = 0; s < PlatformPart::SlotsPerPart; ++s) {
        // Starts from the platform's default, which a description replaces only where it names a
        // template of its own.
        const engine::GameObject* slotTemplate = fallback;
        engine::Vector3 rotation{};
        float yPos = 0.0f;
        bool unlocked = false;
        if (description && s < static_cast<int>(description->slots.size())) {
            const NewPlatformPartSlot& slot = description->slots[static_cast<std::size_t>(s)];
            if (slot.slotPart) slotTemplate = slot.slotPart.Get();
            rotation = slot.rotation;
            yPos = slot.positionY;
        }
        // A table bought on a slot the description does not list stays bought.
        if (savedPart)
            unlocked = savedPlatformPartList[static_cast<std::size_t>(_partIndex)]
                           .unlockedSlots[static_cast<std::size_t>(_partIndex)]
                                         [static_cast<std::size_t>(s)];
        CreateSlot(slotTemplate, s, rotation, unlocked, yPos);
    }
}

void PartSlotCreator::CreateSlot(const engine::GameObject* slotTemplate, int slotIndex,
                                 engine::Vector3 rotation, bool unlocked, float yPos) {
    // The caller runs through all SlotsPerPart indices, so a part with fewer slot points simply
    // gets fewer slots.
    if (slotIndex < 0 || slotIndex >= static_cast<int>(slotTransforms.size()) || !slotTemplate)
        return;
    // The height is added after the conversion to world space, so the part's turn and scale do not
    // affect it.
    const engine::Vector3 point =
        transform->TransformPoint(slotTransforms[static_cast<std::size_t>(slotIndex)]) +
        engine::Vector3{0, yPos, 0};
    engine::GameObject* slot =
        engine::Instantiate(slotTemplate, point, engine::Quaternion::Euler(rotation), transform);
    if (!slot) return;
    // The search includes inactive children. The index component goes beside the TableUnlock when
    // there is one, otherwise on the slot's root.
    TableUnlock* tile = slot->GetComponentInChildren<TableUnlock>(true);
    engine::GameObject* holder = tile ? tile->gameObject : slot;
    auto* index = holder->AddComponent<SlotAndPartIndex>();
    index->partIndex = _partIndex;
    index->slotIndex = slotIndex;
    index->platformType = platformType;
    if (unlocked && tile) tile->Activate(false);
}

void PartSlotCreator::CreateBonusWaiter(const NewPlatformPart& description) {
    const ExtendPartBonusWaiter& record = description.extendPartBonusWaiter;
    // The platform creates the waiter, so a part without an owning platform gets none.
    if (!record.enabled || !record.item || !platformParts || !platformParts->platform) return;
    Platform* platform = platformParts->platform.Get();
    WaiterBase* waiter = platform->InstantiateWaiterWithPrefab(record.item.Get());
    if (!waiter) return;
    // The waiter component may sit below the created object; move the whole copy.
    engine::Transform* root = waiter->transform;
    while (root->Parent()) root = root->Parent();
    // Parenting must follow the climb to the root; once under the part, the climb would run on
    // into the part's own ancestors.
    PlaceOnPart(root->gameObject, record.item.Get(), transform, record);
    if (auto* bonus = dynamic_cast<BonusWaiter*>(waiter)) bonus->land = platform->land;
}

void PartSlotCreator::CreateBonusItems(const NewPlatformPart& description) {
    for (const ExtendPartBonusItem& record : description.extendPartBonusItems) {
        // Created with spawnPosition as a world position; PlaceOnPart then applies the same vector
        // as local to this part.
        engine::GameObject* object = record.Instantiate();
        if (!object) continue;
        PlaceOnPart(object, record.item.Get(), transform, record);
    }
}
