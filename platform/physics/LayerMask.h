#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers and their names. Names are project settings: the
// application names its layers once at start-up (SetLayerName) and game code
// looks them up by name. Layer 0 is "Default" and layer 2 "Ignore Raycast"
// (left out of the default raycast mask); the others start unnamed.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Out-of-range layers are refused with a log line.
    static void SetLayerName(int layer, std::string name);

    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
    }
};

}  // namespace engine
