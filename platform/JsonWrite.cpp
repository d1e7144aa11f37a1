#include "platform/JsonWrite.h"

#include <array>
#include <bit>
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

// The length of the UTF-8 sequence that starts with the byte at `p` (not
// ASCII), or 0 when it is not a whole, strict one.
int SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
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
        return 0;
    }
    if (end - p <= more) return 0;
    if (p[1] < low || p[1] > high) return 0;
    for (int i = 2; i <= more; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return more + 1;
}

// Record texts are mostly ASCII with a quote every few bytes, so the escaper
// looks at eight bytes at once: these masks hold the high bit of each byte
// that passes a test, exactly (no carry crosses from one byte to the next).
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Load8(const unsigned char* p) {
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    return eight;
}

std::uint64_t ZeroBytes(std::uint64_t x) {
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// Of eight ASCII bytes, the control characters (escaped as \u00XX or a
// letter, six or two bytes)...
std::uint64_t ControlBytes(std::uint64_t ascii) {
    return ~(ascii + 0x60 * kOnes) & kHighBits;
}

// ...and every byte that is escaped at all.
std::uint64_t EscapedBytes(std::uint64_t ascii) {
    return ControlBytes(ascii) | ZeroBytes(ascii ^ ('"' * kOnes)) |
           ZeroBytes(ascii ^ ('\\' * kOnes));
}

// Where little-endian bytes sit in a word: the first flagged byte's index.
static_assert(std::endian::native == std::endian::little);
int FirstFlagged(std::uint64_t mask) {
    return std::countr_zero(mask) / 8;
}

// How many bytes a mask flags (their sum lands in the top byte).
std::size_t FlaggedCount(std::uint64_t mask) {
    return static_cast<std::size_t>(((mask >> 7) * kOnes) >> 56);
}

std::size_t EscapedSize(char escape) {
    return escape == 0 ? 0 : escape == 'u' ? 5 : 1;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        if (end - p >= 8 && (Load8(p) & kHighBits) == 0) {
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = SequenceLength(p, end);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

void AppendString(std::string& out, std::string_view text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    // Measured first (and checked: bytes that are not UTF-8 are nlohmann's
    // to replace, exactly as it does), then written through a pointer: the
    // text is kept by some callers, so it gets no room it does not use.
    std::size_t length = text.size() + 2;
    for (const auto* p = begin; p < end;) {
        if (end - p >= 8) {
            // Control characters escape to two or six bytes: their words go
            // a byte at a time.
            if (const std::uint64_t eight = Load8(p);
                (eight & kHighBits) == 0 && ControlBytes(eight) == 0) {
                length += FlaggedCount(EscapedBytes(eight));
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            length += EscapedSize(kEscapes[*p++]);
            continue;
        }
        const int sequence = SequenceLength(p, end);
        if (sequence == 0) {
            out += nlohmann::json(std::string(text))
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
        p += sequence;
    }

    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out.resize(start + length);
    char* q = out.data() + start;
    *q++ = '"';
    const auto* p = begin;
    const auto escapeOne = [&] {
        const unsigned char c = *p++;
        const char escape = kEscapes[c];
        if (escape == 0) {
            *q++ = static_cast<char>(c);
            return;
        }
        *q++ = '\\';
        *q++ = escape;
        if (escape == 'u') {
            *q++ = '0';
            *q++ = '0';
            *q++ = kHex[c >> 4];
            *q++ = kHex[c & 15];
        }
    };
    while (end - p >= 8) {
        const std::uint64_t eight = Load8(p);
        // The eight bytes are copied as they are, and the pointers then step
        // past those in front of the first one that needs a look of its own;
        // the room left always holds them (at least the rest of the text and
        // the closing quote).
        std::memcpy(q, p, 8);
        // A byte past ASCII is written as it is (only control characters,
        // quotes and backslashes change, none part of a multi-byte
        // character), but the masks hold only in front of the first such.
        const std::uint64_t high = eight & kHighBits;
        const std::uint64_t inFront = (high & (~high + 1)) - 1;
        const std::uint64_t stop = (EscapedBytes(eight) & inFront) | high;
        if (stop == 0) {
            p += 8;
            q += 8;
            continue;
        }
        const int plain = FirstFlagged(stop);
        p += plain;
        q += plain;
        escapeOne();
    }
    while (p < end) escapeOne();
    *q = '"';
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
