/*
 * Turns colour text into float colours and back. When parsing, hex digits and the name table both
 * end as one packed 32-bit value, red in the top byte and alpha in the lowest, which is then split
 * into channels of 0..1. Writing skips the packed value and rounds each channel to a byte of its
 * own.
 */
#include "platform/ColorUtility.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// Names here must be lower case, because the lookup lowers only the caller's text.
constexpr std::array<NamedColor, 23> kNamed{{
    {"red", 0xFF0000FF},      {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},
    {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},
    {"yellow", 0xFFFF00FF},   {"lime", 0x00FF00FF},      {"fuchsia", 0xFF00FFFF},
    {"white", 0xFFFFFFFF},    {"silver", 0xC0C0C0FF},    {"grey", 0x808080FF},
    {"gray", 0x808080FF},     {"black", 0x000000FF},     {"orange", 0xFFA500FF},
    {"brown", 0xA52A2AFF},    {"maroon", 0x800000FF},    {"green", 0x008000FF},
    {"olive", 0x808000FF},    {"navy", 0x000080FF},      {"teal", 0x008080FF},
    {"aqua", 0x00FFFFFF},     {"magenta", 0xFF00FFFF},
}};

// For example, 0xFFA500FF gives red 1, green 165/255 (about 0.647), blue 0 and alpha 1.
Color FromRgba(std::uint32_t v) {
    return {static_cast<float>((v >> 24) & 0xFF) / 255.0f,
            static_cast<float>((v >> 16) & 0xFF) / 255.0f,
            static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f};
}

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

int Channel(float v) {
    // NaN is caught first, as lround gives no defined integer for it.
    if (std::isnan(v)) return 0;
    // A channel of 0.5 becomes 127.5, which lround takes up to 128, written as "80".
    return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

void AppendHex(std::string& out, int byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(byte >> 4) & 0xF];
    out += kDigits[byte & 0xF];
}

}  // namespace

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        std::string_view hex = text.substr(1);
        const std::size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
        std::uint32_t digits[8] = {};
        for (std::size_t i = 0; i < n; ++i) {
            const int d = HexDigit(hex[i]);
            if (d < 0) return std::nullopt;
            digits[i] = static_cast<std::uint32_t>(d);
        }
        std::uint32_t rgba = 0;
        if (n <= 4) {
            // Short forms repeat each digit: "#F80" is "#FF8800".
            for (std::size_t i = 0; i < 4; ++i) {
                // A missing fourth digit counts as F, so alpha becomes FF. For the digit 8, (8 <<
                // 4) | 8 is 0x88.
                const std::uint32_t d = i < n ? digits[i] : 0xF;
                rgba = (rgba << 8) | (d << 4) | d;
            }
        } else {
            // Eight shifts of four bits put six digits in the upper three bytes and fill alpha
            // with two F digits: "#102030" becomes 0x102030FF.
            for (std::size_t i = 0; i < 8; ++i) rgba = (rgba << 4) | (i < n ? digits[i] : 0xF);
        }
        return FromRgba(rgba);
    }
    // Empty text gets here too and matches nothing, as no name is empty.
    for (const NamedColor& named : kNamed)
        if (SameLetters(text, named.name)) return FromRgba(named.rgba);
    return std::nullopt;
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    auto parsed = ParseHtmlString(text);
    if (!parsed) return false;
    color = *parsed;
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color color) {
    std::string out;
    AppendHex(out, Channel(color.r));
    AppendHex(out, Channel(color.g));
    AppendHex(out, Channel(color.b));
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(Color color) {
    std::string out = ToHtmlStringRGB(color);
    AppendHex(out, Channel(color.a));
    return out;
}

}  // namespace engine
