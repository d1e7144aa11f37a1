#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Math.h"

namespace engine {

// Whether two values hold the very same bits. A result kept from earlier
// inputs may be given again only then: inputs equal as floats but apart in
// their bits (0 and -0), or NaNs, may derive different results.
template <class T>
bool SameBits(const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// Field by field: a rotation that arrives in registers and is copied out for
// memcmp stalls the wide load that reads it back.
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

}  // namespace engine
