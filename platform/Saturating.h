#pragma once

#include <limits>
#include <type_traits>

// Arithmetic on stored numbers (times, counters) that clamps at the type's
// limits instead of overflowing: a damaged file may hold any value.
namespace engine {

template <class T>
requires std::is_integral_v<T>
constexpr T SaturatingAdd(T a, T b) {
    T out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
requires std::is_integral_v<T>
constexpr T SaturatingSub(T a, T b) {
    T out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace engine
