#include "platform/JsonWrite.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::json {

namespace {

// For each byte, what follows the backslash of its escape: the letter of a
// named escape, 'u' for \u00XX, 0 for a byte written as it is.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> escapes{};
    for (int c = 0; c < 0x20; ++c) escapes[static_cast<std::size_t>(c)] = 'u';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    escapes['\b'] = 'b';
    escapes['\f'] = 'f';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    return escapes;
}();

}  // namespace

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Record texts are mostly ASCII: eight such bytes are passed at once.
        std::uint64_t eight;
        if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ull) == 0)) {
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += more + 1;
    }
    return true;
}

void AppendString(std::string& out, std::string_view text) {
    // Bytes that are not UTF-8 are nlohmann's to replace, exactly as it does.
    if (!IsUtf8(text)) {
        out += nlohmann::json(std::string(text))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // Measured first, then written through a pointer: the text is kept by
    // some callers, so it gets no room it does not use.
    std::size_t length = text.size() + 2;
    for (const char byte : text) {
        const char escape = kEscapes[static_cast<unsigned char>(byte)];
        length += escape == 0 ? 0 : escape == 'u' ? 5 : 1;
    }
    const std::size_t start = out.size();
    out.resize(start + length);
    char* p = out.data() + start;
    *p++ = '"';
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        const char escape = kEscapes[c];
        if (escape == 0) {
            *p++ = byte;
            continue;
        }
        *p++ = '\\';
        *p++ = escape;
        if (escape == 'u') {
            *p++ = '0';
            *p++ = '0';
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 15];
        }
    }
    *p = '"';
}

void AppendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // nlohmann's own shortest form, as its serialiser writes it.
    char digits[64];
    out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

void AppendDump(std::string& out, const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendString(out, it.key());
                out += ':';
                AppendDump(out, it.value());
            }
            out += '}';
            return;
        }
        case Type::array: {
            out += '[';
            bool first = true;
            for (const nlohmann::json& element : value) {
                if (!first) out += ',';
                first = false;
                AppendDump(out, element);
            }
            out += ']';
            return;
        }
        case Type::string:
            AppendString(out, value.get_ref<const std::string&>());
            return;
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Type::null:
            out += "null";
            return;
        case Type::number_integer:
            AppendInteger(out, value.get<std::int64_t>());
            return;
        case Type::number_unsigned: {
            char digits[24];
            out.append(
                digits,
                std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>()).ptr);
            return;
        }
        case Type::number_float:
            AppendNumber(out, value.get<double>());
            return;
        default:  // binary and discarded values: nlohmann's forms
            out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::string Dump(const nlohmann::json& value) {
    std::string out;
    AppendDump(out, value);
    return out;
}

}  // namespace engine::json
