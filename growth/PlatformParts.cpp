/*
 * Rebuilds a platform's bought extension parts from the save record and keeps that record up to
 * date. Start runs Load, which creates the parts in saved order, hands each PartSlotCreator its
 * saved flags and announces each part through onExtend. CreateExtendPartToList appends a bought
 * part to the record, and SaveSlot sets one table's flag in it. Both change the record in place,
 * and a part's position in UnlockedParts is the index by which its slots are later found.
 */
#include "growth/PlatformParts.h"

#include <algorithm>

#include "core/SceneLoader.h"
#include "core/purchase/PlatformAndLandLoader.h"
#include "core/service/Platform.h"
#include "growth/DestructableArrowBoard.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PartSlotCreator.h"
#include "platform/Log.h"

namespace {

// Hides a pad at once, so it neither starts nor takes contacts before its
// end-of-frame destruction.
void RemovePad(ExtendRestaurant* pad) {
    pad->gameObject->SetActive(false);
    engine::Destroy(pad->gameObject);
}

// The first pad strictly below the part's own object: a pad on the part's
// root would take the whole part with it.
ExtendRestaurant* PadBelow(engine::GameObject* part) {
    // Searches each child in turn, since a search from the part itself would also return a pad on
    // its root.
    for (engine::Transform* child : part->transform->Children())
        if (auto* pad = child->gameObject->GetComponentInChildren<ExtendRestaurant>()) return pad;
    return nullptr;
}

}  // namespace

void PlatformParts::Awake() {
    saveManager = SaveManager::I();
    platform = GetComponent<Platform>();
}

void PlatformParts::Start() {
    Load();
}

std::optional<PlatformData>* PlatformParts::Record(PlatformType type) const {
    // Falls back to the singleton when called before Awake has filled saveManager. The result has
    // two empty forms: a null pointer means no record place for the type, an empty optional means
    // nothing recorded yet.
    SaveManager* manager = saveManager ? saveManager.Get() : SaveManager::I();
    return manager->PlatformDataFor(type);
}

int PlatformParts::ExtendLimit(PlatformType type, int descriptions) {
    int limit = SceneLoader::isLevelBased
                    ? PlatformAndLandLoader::GetLevelBasedExtendCount(type)
                    : PlatformAndLandLoader::GetRemoteConfigForExtendLimit(type);
    // A configured limit of zero or less falls back to the number of part descriptions. With 0
    // configured and 3 descriptions the limit is 3, still capped at MaxParts.
    if (limit <= 0) limit = descriptions;
    return std::clamp(limit, 0, PlatformPart::MaxParts);
}

engine::GameObject* PlatformParts::TemplateFor(int index, int limit) const {
    // With a limit of 4, indices 0 to 2 use extendPart, and 3 and above use lastExtendPart. Parts
    // past a lowered limit therefore all get the last template.
    return index < limit - 1 ? extendPart.Get() : lastExtendPart.Get();
}

engine::GameObject* PlatformParts::CreatePart(const engine::GameObject* partTemplate, int index) {
    if (!partTemplate) return nullptr;
    // Each part lies one offset further back from the first: index 2 is at firstPartPosition minus
    // twice the offset.
    const engine::Vector3 at =
        firstPartPosition - newPlatformPartOffset * static_cast<float>(index);
    engine::GameObject* part =
        engine::Instantiate(partTemplate, at, engine::Quaternion{}, transform);
    // The position is meant relative to the platform, so it is set again as a local one after the
    // part is created under it.
    if (part) part->transform->SetLocalPosition(at);
    return part;
}

void PlatformParts::Load() {
    std::optional<PlatformData>* record = Record(platformType);
    if (!record || !*record || (*record)->UnlockedParts.empty()) return;
    // Works on a copy, so cutting the list to MaxParts does not shorten the save record itself.
    std::vector<PlatformPart> saved = (*record)->UnlockedParts;
    if (saved.size() > static_cast<std::size_t>(PlatformPart::MaxParts)) {
        engine::Log::Warning("PlatformParts: " + EnumName(platformType) +
                             " has more saved parts than " +
                             std::to_string(PlatformPart::MaxParts) + "; the rest are ignored");
        saved.resize(PlatformPart::MaxParts);
    }

    // Must come before the loop: afterwards the search could find a pad that belongs to a rebuilt
    // part.
    if (auto* scenePad = GetComponentInChildren<ExtendRestaurant>()) RemovePad(scenePad);

    const int limit = ExtendLimit(platformType, static_cast<int>(platformParts.size()));
    const int count = static_cast<int>(saved.size());
    // Every saved part is rebuilt, also past a limit lowered after they were
    // bought: the player keeps what was paid for.
    for (int i = 0; i < count; ++i) {
        // extendPartCount serves as both position and template index, and grows only after a part
        // is complete.
        engine::GameObject* part = CreatePart(TemplateFor(extendPartCount, limit), extendPartCount);
        if (!part) {
            engine::Log::Warning("PlatformParts: " + EnumName(platformType) +
                                 " has no part template to rebuild part " + std::to_string(i));
            // Stops instead of skipping, so no later part is built beyond a gap.
            break;
        }
        newExtendPart = part;
        if (auto* own = part->GetComponent<ExtendRestaurant>()) own->partIndex = saved[i].partIndex;
        // Only the last rebuilt part keeps the pad below it: with 3 saved parts, parts 0 and 1
        // lose theirs.
        if (i < count - 1)
            if (auto* pad = PadBelow(part)) RemovePad(pad);
        if (auto* creator = part->GetComponent<PartSlotCreator>()) {
            // Everything the creator reads must be set before Create, which builds the slots
            // during the call.
            creator->savedPlatformPartList = saved;
            creator->_partIndex = i;
            creator->platformParts = this;
            creator->Create(i);
        }
        // Listeners run before extendPartCount grows, so during this call it does not yet include
        // the new part.
        DestructableArrowBoard::onExtend.Invoke(platformType, i);
        extendPartCount += 1;
    }
}

void PlatformParts::CreateExtendPartToList(int partIndex) {
    std::optional<PlatformData>* record = Record(platformType);
    if (!record) return;
    // The first part bought for a platform starts its record.
    if (!*record) *record = PlatformData{platformType, {}};
    if ((*record)->UnlockedParts.size() >= static_cast<std::size_t>(PlatformPart::MaxParts)) {
        engine::Log::Warning("PlatformParts: " + EnumName(platformType) + " already records " +
                             std::to_string(PlatformPart::MaxParts) + " parts");
        return;
    }
    PlatformPart part;
    // The new part's other fields keep their defaults; SaveSlot sets its table flags later.
    part.partIndex = partIndex;
    (*record)->UnlockedParts.push_back(part);
}

void PlatformParts::SaveSlot(int partIndex, int slotIndex, PlatformType type, bool unlocked) {
    // Uses the type passed in, which need not be this component's own platformType.
    std::optional<PlatformData>* record = Record(type);
    if (!record || !*record) return;
    std::vector<PlatformPart>& parts = (*record)->UnlockedParts;
    // The part must already be recorded: with 2 parts saved, index 2 is refused with a warning and
    // nothing is written.
    if (partIndex < 0 || partIndex >= static_cast<int>(parts.size()) ||
        partIndex >= PlatformPart::MaxParts || slotIndex < 0 ||
        slotIndex >= PlatformPart::SlotsPerPart) {
        engine::Log::Warning("PlatformParts: no saved slot " + std::to_string(slotIndex) +
                             " of part " + std::to_string(partIndex) + " for " + EnumName(type));
        return;
    }
    // The part index is repeated inside the record, matching how PartSlotCreator reads it: part 1,
    // slot 2 is entry 1 at [1][2]. Changing one side alone would lose bought tables on the next
    // load.
    parts[static_cast<std::size_t>(partIndex)]
        .unlockedSlots[static_cast<std::size_t>(partIndex)][static_cast<std::size_t>(slotIndex)] =
        unlocked;
}
