#pragma once

#include <string_view>

#include "core/Singleton.h"

// Asked to rebuild the walkable area after the floor plan changed. The
// navigation layer walks the live colliders each query, so there is nothing
// to rebuild.
class NavigationBaker : public Singleton<NavigationBaker> {
public:
    static constexpr std::string_view TypeName = "NavigationBaker";

    void Bake() {}
};
