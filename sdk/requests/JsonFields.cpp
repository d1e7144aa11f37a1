/*
 * Checks text for valid UTF-8 and appends it to a buffer as a quoted JSON string. AppendString
 * asks IsUtf8 first: valid text is escaped here by copying whole runs between special characters,
 * and the rest goes through Dump.
 */
#include "sdk/requests/JsonFields.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sdkjson {

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        // Bounds for the second byte only. The special cases shut out overlong forms (E0, F0),
        // surrogates (ED) and values above U+10FFFF (F4).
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
        // The sequence needs `more` + 1 bytes. E2 82 at the end of the text has 2 bytes left with
        // `more` = 2, so it is rejected before p[2] is read.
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
        out += Dump(nlohmann::json(std::string(text)));
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // The escapes JSON names; any other control byte is written as \u00XX.
    static constexpr std::pair<unsigned char, char> kNamedEscapes[] = {
        {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up pass the >= 0x20 test and are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        const auto named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                        [c](const auto& e) { return e.first == c; });
        out += '\\';
        if (named != std::end(kNamedEscapes)) {
            out += named->second;
        } else {
            out += "u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // Copies what follows the last escape; if the text ended with one, `plain` equals the size and
    // nothing is added.
    out.append(text, plain, text.size() - plain);
    out += '"';
}

}  // namespace sdkjson
