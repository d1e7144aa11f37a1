#pragma once

#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The upgrade station: a floor pad that opens the land's upgrade panel once
// the player has stood on it for `panelOpenWaitTime`, and owner of the
// events that announce every upgrade bought.
class ShopUpgrade : public engine::Component {
public:
    // Process-wide: tests Clear() them.
    static inline engine::Event<> onUpgradeOpen;
    // The upgrade's save key (UpgradeManager::GetSaveKey), its land and the new level.
    static inline engine::Event<std::string, LandType, int> onLandUpgradeHappen;
    static inline engine::Event<std::string, PlatformType, int> onPlatformUpgradeHappen;

    // How high the arrow bobs above its start, and how long each way takes.
    static constexpr float ArrowRise = 0.75f;
    static constexpr float ArrowHalfPeriod = 0.65f;

    // ---- Scene values ----
    engine::Ref<engine::GameObject> shopUpgradePanel;
    // Seconds of standing before the panel opens.
    float panelOpenWaitTime = 1.0f;
    // May be absent.
    engine::Ref<engine::GameObject> arrow;

    // Seconds stood during this visit.
    float waitedTime = 0.0f;
    bool panelOpened = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
