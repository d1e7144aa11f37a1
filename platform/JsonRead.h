#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The one checked way to read values from outside JSON (save files, settings
// assets, remote documents, backend answers, SDK files).
//
// nlohmann's own conversions narrow numbers with a plain cast: 1e10 read into
// an int, or -1 into an unsigned, is undefined behaviour, and 2.5 silently
// becomes 2. Here an integer accepts a JSON integer that fits, or a float only
// when it is integral and fits; a float or double accepts any number within
// its range; a bool accepts only true or false. Anything else throws
// nlohmann::json::type_error (302), the error every reader already handles for
// a member of the wrong type, so damaged numbers take exactly that path.
// Containers, pairs and optionals are checked element by element; records go
// through their from_json, which ENGINE_JSON_RECORD makes checked too.
namespace engine::json {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void Refuse(const nlohmann::json& value, const std::string& why);

template <class T>
constexpr const char* NumberName() {
    if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_floating_point_v<T>)
        return "double";
    else if constexpr (std::is_signed_v<T>)
        return sizeof(T) <= 4 ? "32-bit integer" : "64-bit integer";
    else
        return sizeof(T) <= 4 ? "unsigned 32-bit integer" : "unsigned 64-bit integer";
}

template <class T>
T Integer(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get_ref<const nlohmann::json::number_unsigned_t&>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get_ref<const nlohmann::json::number_integer_t&>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (value.is_number_float()) {
        const double d = value.get_ref<const nlohmann::json::number_float_t&>();
        // The upper bound is max + 1, a power of two, so it is exact in a double.
        constexpr double upper = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        if (std::isfinite(d) && d == std::trunc(d) &&
            d >= static_cast<double>(std::numeric_limits<T>::min()) && d < upper)
            return static_cast<T>(d);
    } else {
        Refuse(value, std::string("expected a number, found ") + value.type_name());
    }
    Refuse(value, std::string("the number is not a ") + NumberName<T>());
}

template <class T>
T Floating(const nlohmann::json& value) {
    if (!value.is_number())
        Refuse(value, std::string("expected a number, found ") + value.type_name());
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        Refuse(value, std::string("the number is not a ") + NumberName<T>());
    return static_cast<T>(d);
}

}  // namespace detail

template <class T>
T Get(const nlohmann::json& value);

// Reads `object[key]` into `field` when present; an absent member keeps the
// field as it is. A failure names the member.
template <class T>
void Member(const nlohmann::json& object, const char* key, T& field);

template <class T>
T Get(const nlohmann::json& value) {
    using namespace detail;
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            Refuse(value, std::string("expected a boolean, found ") + value.type_name());
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return Integer<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Floating<T>(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Numbers are checked against the underlying type before any
        // conversion; names go to the enumeration's own conversion.
        if (value.is_number()) (void)Integer<std::underlying_type_t<T>>(value);
        return value.get<T>();
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) return T{};
        return T{Get<typename T::value_type>(value)};
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        if (!value.is_array())
            Refuse(value, std::string("expected an array, found ") + value.type_name());
        T out;
        if constexpr (IsVector<T>::value) out.reserve(value.size());
        for (const auto& element : value) {
            if constexpr (IsVector<T>::value)
                out.push_back(Get<typename T::value_type>(element));
            else
                out.insert(Get<typename T::value_type>(element));
        }
        return out;
    } else if constexpr (IsArray<T>::value) {
        if (!value.is_array() || value.size() != std::tuple_size_v<T>)
            Refuse(value, "expected an array of " + std::to_string(std::tuple_size_v<T>));
        T out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Get<typename T::value_type>(value[i]);
        return out;
    } else if constexpr (IsPair<T>::value) {
        if (!value.is_array() || value.size() != 2) Refuse(value, "expected a pair");
        return T{Get<typename T::first_type>(value[0]), Get<typename T::second_type>(value[1])};
    } else if constexpr (IsMap<T>::value) {
        using Key = typename T::key_type;
        using Mapped = typename T::mapped_type;
        T out;
        if constexpr (std::is_same_v<Key, std::string>) {
            if (!value.is_object())
                Refuse(value, std::string("expected an object, found ") + value.type_name());
            for (const auto& [key, element] : value.items()) out.emplace(key, Get<Mapped>(element));
        } else {
            // Maps with other keys are stored as arrays of [key, value] pairs.
            if (!value.is_array())
                Refuse(value,
                       std::string("expected an array of pairs, found ") + value.type_name());
            for (const auto& element : value) out.insert(Get<std::pair<Key, Mapped>>(element));
        }
        return out;
    } else {
        return value.get<T>();
    }
}

template <class T>
void Member(const nlohmann::json& object, const char* key, T& field) {
    auto found = object.find(key);
    if (found == object.end()) return;
    try {
        field = Get<T>(*found);
    } catch (const nlohmann::json::type_error& error) {
        throw nlohmann::json::type_error::create(
            302, std::string("member '") + key + "': " + error.what(), &*found);
    }
}

// The value, or none when it does not convert (no exception).
template <class T>
std::optional<T> TryGet(const nlohmann::json& value) {
    try {
        return Get<T>(value);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// `object[key]` when present, else `fallback`: nlohmann's value(), checked.
template <class T>
T Value(const nlohmann::json& object, const char* key, T fallback) {
    Member(object, key, fallback);
    return fallback;
}

// Throws type_error 306 unless `json` is an object, as nlohmann's readers do.
void RequireObject(const nlohmann::json& json);

}  // namespace engine::json

// Defines to_json and a checked from_json for a record, by field names:
// a missing member keeps the field's default, an unknown one is ignored, and a
// member of the wrong type, or a number that does not fit its field, throws
// type_error naming the member.
#define ENGINE_JSON_CHECKED_FROM(field) \
    ::engine::json::Member(engine_json_j, #field, engine_json_t.field);
#define ENGINE_JSON_RECORD_TO(field) engine_json_j[#field] = engine_json_t.field;

#define ENGINE_JSON_RECORD(Type, ...)                                                    \
    inline void to_json(nlohmann::json& engine_json_j, const Type& engine_json_t) {      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_RECORD_TO, __VA_ARGS__))    \
    }                                                                                    \
    inline void from_json(const nlohmann::json& engine_json_j, Type& engine_json_t) {    \
        ::engine::json::RequireObject(engine_json_j);                                    \
        engine_json_t = Type{};                                                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_CHECKED_FROM, __VA_ARGS__)) \
    }

// The same, declared inside the record (for nested types).
#define ENGINE_JSON_RECORD_INTRUSIVE(Type, ...)                                          \
    friend void to_json(nlohmann::json& engine_json_j, const Type& engine_json_t) {      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_RECORD_TO, __VA_ARGS__))    \
    }                                                                                    \
    friend void from_json(const nlohmann::json& engine_json_j, Type& engine_json_t) {    \
        ::engine::json::RequireObject(engine_json_j);                                    \
        engine_json_t = Type{};                                                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_CHECKED_FROM, __VA_ARGS__)) \
    }
