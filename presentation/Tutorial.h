#pragma once

#include <string_view>

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The step-by-step tutorial. Its scene objects may each be absent, and are
// then skipped by whoever touches them.
class Tutorial : public Singleton<Tutorial> {
public:
    static constexpr std::string_view TypeName = "Tutorial";

    // While true the tutorial skips its steps; set when a stored level number
    // above 5 is loaded. Process-wide: tests set it back themselves.
    static inline bool skipTutorial = false;

    // The arrow pointing at the map pad; hidden when the player steps on it.
    engine::Ref<engine::GameObject> mapObjectArrow;
    // The group of rival restaurants: inactive until the map first opens (or
    // a tutorial step shows it).
    engine::Ref<engine::GameObject> rivalPlatforms;
    // The arrow pointing at the sushi pay tile; destroyed when sushi opens.
    engine::Ref<engine::GameObject> sushiArrow;
    // Hidden by the menu board and the upgrade station; destroyed by an idle machine.
    engine::Ref<engine::GameObject> foodMenuArrow;
    engine::Ref<engine::GameObject> upgradeArrow;
    engine::Ref<engine::GameObject> idleMachineArrow;
    // The Burger decoration shop pad, its particle and its arrow (hidden when
    // the player steps on the pad): the customization step shows them.
    engine::Ref<engine::GameObject> customizationStation;
    engine::Ref<engine::GameObject> customizationStationParticle;
    engine::Ref<engine::GameObject> customizationArrow;
};
