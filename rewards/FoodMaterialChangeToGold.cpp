/*
 * Switches one food between its own look and a gold one in answer to two static events of
 * GoldenBurgerBoostManager. Awake saves the tag and materials before it subscribes, so no gold
 * event is heard before there is something to go back to. The gold event can come many times in
 * one boost, and the way back can also be called directly, so both directions bear repeating.
 */
#include "rewards/FoodMaterialChangeToGold.h"

#include <algorithm>

#include "platform/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "rewards/GoldenBurgerBoostManager.h"

void FoodMaterialChangeToGold::Awake() {
    meshRenderer = GetComponent<engine::MeshRenderer>();
    if (meshRenderer) {
        foodMaterials = meshRenderer->SharedMaterials();
        materialsTaken = true;
    }
    oldTag = gameObject->tag;
    activeHandle = GoldenBurgerBoostManager::onGoldenBurgerActive.Subscribe(
        this, [this](LandType land, std::shared_ptr<engine::Material> goldMat,
                     engine::GameObject* particle) {
            ChangeFoodMaterialToGold(land, goldMat, particle);
        });
    deactiveHandle = GoldenBurgerBoostManager::onGoldenBurgerDeactive.Subscribe(
        this, [this](LandType land) { ChangeFoodMaterialToNormal(land); });
}

void FoodMaterialChangeToGold::OnDestroy() {
    GoldenBurgerBoostManager::onGoldenBurgerActive.Unsubscribe(activeHandle);
    GoldenBurgerBoostManager::onGoldenBurgerDeactive.Unsubscribe(deactiveHandle);
}

void FoodMaterialChangeToGold::ChangeFoodMaterialToGold(
    LandType land, const std::shared_ptr<engine::Material>& goldMat,
    const engine::GameObject* particle) {
    if (land != landType) return;
    gameObject->tag = GoldenFoodTag;
    // The flag keeps repeated gold events from stacking particles: the first makes a copy, and
    // later ones skip this block until the return to normal clears the flag.
    if (!isParticleAdded && particle) {
        engine::GameObject* copy =
            engine::Instantiate(particle, transform->Position(), engine::Quaternion::identity());
        if (copy) {
            copy->transform->SetLocalScale(engine::Vector3::one());
            copy->transform->SetParent(transform, true);
            copy->transform->SetLocalPosition({});
            spawnedParticle = copy;
            isParticleAdded = true;
        }
    }
    if (meshRenderer && goldMat) {
        const auto& current = meshRenderer->SharedMaterials();
        // A renderer with no materials counts as one slot, so it still gets gold; one with three
        // slots gets the gold material three times.
        const std::size_t slots = std::max<std::size_t>(current.size(), 1);
        // Every food hears each regild; one that already shares the gold in
        // every slot (an own copy is never the shared material) keeps it.
        const bool gilded =
            current.size() == slots &&
            std::all_of(current.begin(), current.end(),
                        [&goldMat](const auto& material) { return material == goldMat; });
        if (!gilded)
            meshRenderer->SetSharedMaterials(
                std::vector<std::shared_ptr<engine::Material>>(slots, goldMat));
    }
}

void FoodMaterialChangeToGold::ChangeFoodMaterialToNormal(LandType land) {
    if (land != landType) return;
    ChangeFoodOnTrayMaterialToNormal();
}

void FoodMaterialChangeToGold::ChangeFoodOnTrayMaterialToNormal() {
    if (!oldTag.empty()) gameObject->tag = oldTag;
    // An empty list could mean nothing was saved or a renderer without materials; materialsTaken
    // tells the two apart.
    if (materialsTaken && meshRenderer) meshRenderer->SetSharedMaterials(foodMaterials);
    if (spawnedParticle) engine::Destroy(spawnedParticle.Get());
    spawnedParticle.Reset();
    isParticleAdded = false;
}
