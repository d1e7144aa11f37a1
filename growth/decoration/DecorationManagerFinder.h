#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class DecorationManager;

// How the restaurant's appliers and tables find their platform's decoration
// manager. Each scene's finder, when it is created, replaces the run's list
// with its own (before any applier starts); the list's handles are weak, so
// the managers of a scene that is gone read as absent.
class DecorationManagerFinder : public engine::Component {
public:
    // Scene value; must be set before the finder is created.
    std::vector<engine::Ref<DecorationManager>> decorationManagerList;
    // The current scene's managers. Process-wide: tests clear it.
    static inline std::vector<engine::Ref<DecorationManager>> decorationManagers;

    void Awake() override;

    // The first manager of the list serving that platform type, or none.
    static DecorationManager* GetDecorationManager(PlatformType pType);
};
