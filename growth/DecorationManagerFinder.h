#pragma once

#include "core/GameTypes.h"
#include "growth/DecorationManager.h"
#include "platform/GameObject.h"

// Finds the decoration manager of a platform type among the loaded scenes.
class DecorationManagerFinder {
public:
    static DecorationManager* GetDecorationManager(PlatformType type) {
        for (DecorationManager* m : engine::FindObjectsOfType<DecorationManager>())
            if (m->platformType == type) return m;
        return nullptr;
    }
};
