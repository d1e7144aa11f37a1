/*
 * Copies a bonus template into the scene, leaving the record's own rotation to the caller.
 */
#include "growth/NewPlatformPart.h"

engine::GameObject* ExtendPartBonusItemBase::Instantiate() const {
    if (!item) return nullptr;
    return engine::Instantiate(item.Get(), spawnPosition, item->transform->Rotation());
}
