#pragma once

#include <cstdio>
#include <string>

// A number in the wrapper's log lines with a fixed count of decimals ("12.50").
inline std::string FixedText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
