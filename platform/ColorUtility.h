#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace engine {

// Colours written as text, as designers and remote settings give them.
class ColorUtility {
public:
    // "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA" (hex digits in any case;
    // alpha 1 when not given), or one of the common colour names ("red",
    // "white", "grey"/"gray", "orange" ...; any case). None for anything else,
    // surrounding spaces included.
    static std::optional<Color> ParseHtmlString(std::string_view text);
    // The same, keeping `color` as it was when the text is refused.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    // "RRGGBB" and "RRGGBBAA" in upper case, without "#"; channels clamped to 0..1.
    static std::string ToHtmlStringRGB(Color color);
    static std::string ToHtmlStringRGBA(Color color);
};

}  // namespace engine
