#pragma once

#include <vector>

#include "core/Upgrade.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Where an upgrade panel's rows would be laid out from a row template. The
// panels' rows stand in the scene already, so it builds nothing: it only
// carries the layout values beside the panel.
class UpgradeHolderCreator : public engine::Component {
public:
    // Scene values; the list is empty unless the scene fills it.
    std::vector<Upgrade> upgradeItems;
    engine::Ref<engine::GameObject> upgradeHolderPrefab;
    engine::Ref<engine::GameObject> upgradePanel;
    // UI units: the first row's height and the step between rows.
    float firstHolderY = 0.0f;
    float holderDistance = 0.0f;
};
