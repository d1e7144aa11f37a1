#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

// The gold look of one food: while its land's golden-food boost runs it
// carries the tag "GoldenFood" (so it serves a golden order), draws with the
// gold material and wears the gold particle; afterwards it gets its own tag
// and materials back.
class FoodMaterialChangeToGold : public engine::Component {
public:
    static constexpr const char* GoldenFoodTag = "GoldenFood";

    // Scene value: the land the food belongs to.
    LandType landType = LandType::BurgerLand;
    // The renderer's own materials, taken when the food is created.
    std::vector<std::shared_ptr<engine::Material>> foodMaterials;
    // On the same object; may be absent (then only the tag changes).
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::GameObject> spawnedParticle;
    bool isParticleAdded = false;
    // The tag the food had when created.
    std::string oldTag;

    void Awake() override;
    void OnDestroy() override;

    void ChangeFoodMaterialToGold(LandType land, const std::shared_ptr<engine::Material>& goldMat,
                                  const engine::GameObject* particle);
    void ChangeFoodMaterialToNormal(LandType land);
    // Back to normal whatever the land; for the foods on the player's tray.
    void ChangeFoodOnTrayMaterialToNormal();

private:
    bool materialsTaken = false;
    engine::EventHandle activeHandle, deactiveHandle;
};
