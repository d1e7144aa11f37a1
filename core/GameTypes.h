/*
 * Defines the game's shared enumerations and converts them between values, names and JSON. Each
 * enumeration has an EnumNames table in which an enumerator's number is its index; EnumName goes
 * from number to name and ParseEnum from name to number. The JSON functions at the end build on
 * these two: writing goes through EnumName, reading through ReadEnum, which throws instead of
 * falling back to a default.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Enumerations shared across the game. Their names are part of save keys and
// remote keys, and documents write them as names, never as numbers.

enum class PlatformType {
    Burger = 0,
    Sushi = 1,
    Cafe = 2,
    Pizza = 3,
    Fish = 4,
    RivalFish = 5,
    RivalMexican = 6,
    BBQ = 7,
    Vegan = 8,
    RivalSports = 9,
    RivalSteak = 10,
    Wine = 11,
    Cafe2 = 12,
    Bakery = 13,
    RivalMexicanSide = 14,
    RivalSportsSide = 15,
    RivalSteakSide = 16,
};

enum class LandType { BurgerLand = 0, BBQLand = 1, Rival = 2, WineLand = 3, RivalLand = 4 };

enum class KioskStyle { Hotdog = 0, Donut = 1, Icecream = 2 };

enum class BoostStyle { Magnet = 0, GoldenBurger = 1, Chest = 2, Speed = 3 };

// The names of an enumeration whose values run from 0 without gaps.
template <class E>
struct EnumNames;

template <>
struct EnumNames<PlatformType> {
    // The order must follow the enumerator numbers: index 12 is Cafe2, as in PlatformType. A new
    // enumerator needs its name here and a larger array size, or EnumName would write it as a bare
    // number.
    static constexpr std::array<std::string_view, 17> names = {
        "Burger",          "Sushi",         "Cafe",  "Pizza",  "Fish",
        "RivalFish",       "RivalMexican",  "BBQ",   "Vegan",  "RivalSports",
        "RivalSteak",      "Wine",          "Cafe2", "Bakery", "RivalMexicanSide",
        "RivalSportsSide", "RivalSteakSide"};
};
template <>
struct EnumNames<LandType> {
    static constexpr std::array<std::string_view, 5> names = {"BurgerLand", "BBQLand", "Rival",
                                                              "WineLand", "RivalLand"};
};
template <>
struct EnumNames<KioskStyle> {
    static constexpr std::array<std::string_view, 3> names = {"Hotdog", "Donut", "Icecream"};
};
template <>
struct EnumNames<BoostStyle> {
    static constexpr std::array<std::string_view, 4> names = {"Magnet", "GoldenBurger", "Chest",
                                                              "Speed"};
};

// The enumerator's name; a value outside the enumeration reads as its number.
template <class E>
std::string EnumName(E value) {
    // Widened to a signed type so that a negative value fails the range check instead of becoming
    // a huge index. LandType 3 gives "WineLand"; 9 is past the five names and gives "9".
    const auto index = static_cast<long long>(value);
    const auto& names = EnumNames<E>::names;
    if (index >= 0 && index < static_cast<long long>(names.size()))
        return std::string(names[static_cast<std::size_t>(index)]);
    return std::to_string(index);
}

// The enumerator with exactly this name, or none.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    // The comparison is exact, including case: "Cafe2" gives PlatformType 12, while "cafe2" and
    // "12" give nothing.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

namespace game_types_detail {

template <class E, class Json>
void ReadEnum(const Json& json, E& value) {
    // A value that EnumName wrote as digits is a string and passes this check, but is then refused
    // as an unknown name.
    if (!json.is_string())
        throw nlohmann::json::type_error::create(302, "an enumeration is written as its name",
                                                 &json);
    auto parsed = ParseEnum<E>(json.template get_ref<const std::string&>());
    if (!parsed)
        throw nlohmann::json::other_error::create(
            501, "unknown name '" + json.template get<std::string>() + "'", &json);
    // Assigned only after both checks, so a throw leaves the caller's value as it was.
    value = *parsed;
}

}  // namespace game_types_detail

// JSON conversions: the enumerator's name; an unknown name or a number is an error.
#define GAME_TYPES_ENUM_JSON(E)                                           \
    inline void to_json(nlohmann::json& json, E value) {                  \
        json = EnumName(value);                                           \
    }                                                                     \
    inline void to_json(nlohmann::ordered_json& json, E value) {          \
        json = EnumName(value);                                           \
    }                                                                     \
    inline void from_json(const nlohmann::json& json, E& value) {         \
        game_types_detail::ReadEnum(json, value);                         \
    }                                                                     \
    inline void from_json(const nlohmann::ordered_json& json, E& value) { \
        game_types_detail::ReadEnum(json, value);                         \
    }

// json and ordered_json are distinct types, so each enumeration needs both pairs. They must stay
// in the enumerations' own namespace, where argument-dependent lookup finds them.
GAME_TYPES_ENUM_JSON(PlatformType)
GAME_TYPES_ENUM_JSON(LandType)
GAME_TYPES_ENUM_JSON(KioskStyle)
GAME_TYPES_ENUM_JSON(BoostStyle)

#undef GAME_TYPES_ENUM_JSON
