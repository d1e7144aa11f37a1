#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Log.h"
#include "platform/Math.h"

namespace engine {

// The one source of randomness: seed it once and every run repeats.
class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t Seed();

    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    static int RangeInclusive(int minInclusive, int maxInclusive);
    // [min, max], both included.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both included.
    static float Value();
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();

    template <class T>
    static const T& Element(const std::vector<T>& items) {
        const T* pick = ElementOrNull(items);
        if (!pick) {
            Log::Error("Random::Element was asked to pick from an empty list");
            std::abort();
        }
        return *pick;
    }
    // Null for an empty list, which draws nothing.
    template <class T>
    static const T* ElementOrNull(const std::vector<T>& items) {
        if (items.empty()) return nullptr;
        return &items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
    }

    static uint32_t NextUInt();
};

}  // namespace engine
