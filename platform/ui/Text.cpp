/*
 * Turns label text into glyphs, lines and boxes, and answers size and link queries from them.
 * Parse strips known tags and records links by glyph index, BreakLines splits the glyphs into
 * lines, and LayOut gives each placed glyph a rectangle. Those glyph indices tie the stages
 * together. Nothing is cached, so each query parses the current text again.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

struct Parsed {
    std::vector<std::string> glyphs;  // one UTF-8 code point each
    std::vector<int> linkOf;          // per glyph: index into links, or -1
    std::vector<TextLink> links;
};

// Names must match exactly, in lower case. Anything else in angle brackets stays visible as text.
bool IsKnownTag(std::string_view name) {
    static constexpr std::string_view kTags[] = {
        "b",     "i",      "u",      "s",       "color",     "size",     "link",       "mark",
        "sup",   "sub",    "font",   "alpha",   "style",     "nobr",     "lowercase",  "uppercase",
        "align", "indent", "cspace", "voffset", "smallcaps", "material", "line-height"};
    return std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
}

// Reads the length from the high bits of the first byte: 0xE2 shifted right by 4 is 0xE, so three
// bytes. The bytes that follow are not checked.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte stands alone
}

std::string LinkIdOf(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

Parsed Parse(const std::string& text, bool rich) {
    Parsed out;
    int openLink = -1;
    // Fixes the length of the open link as the glyphs added since it began; does nothing when none
    // is open.
    auto closeLink = [&] {
        if (openLink < 0) return;
        TextLink& l = out.links[openLink];
        l.length = int(out.glyphs.size()) - l.firstCharacter;
        openLink = -1;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            std::size_t end = text.find('>', i + 1);
            // Without a closing bracket the '<' falls through and is shown as a character.
            if (end != std::string::npos) {
                std::string_view tag(text.data() + i + 1, end - i - 1);
                bool closing = !tag.empty() && tag.front() == '/';
                if (closing) tag.remove_prefix(1);
                std::size_t eq = tag.find('=');
                // The name ends at '=' or the first space, whichever comes first. A missing one
                // yields npos, the largest value, so the minimum still picks the other.
                std::string_view name = tag.substr(0, std::min(eq, tag.find(' ')));
                if (IsKnownTag(name)) {
                    if (name == "link") {
                        // Runs for opening tags as well, so links never nest: a new one ends the
                        // one before.
                        closeLink();
                        if (!closing) {
                            TextLink l;
                            l.id = eq == std::string_view::npos ? "" : LinkIdOf(tag.substr(eq + 1));
                            l.firstCharacter = int(out.glyphs.size());
                            out.links.push_back(std::move(l));
                            openLink = int(out.links.size()) - 1;
                        }
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        // Limited to the bytes left, so a sequence cut off at the end of the text is not read past
        // it.
        std::size_t n =
            std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.glyphs.emplace_back(text.substr(i, n));
        out.linkOf.push_back(openLink);
        if (openLink >= 0) out.links[openLink].text += out.glyphs.back();
        i += n;
    }
    // A link without a closing tag runs to the end of the text.
    closeLink();
    return out;
}

// Line breaks and the spaces used for wrapping belong to no line, so their boxes stay empty.
struct Line {
    int first;  // glyph index
    int count;  // glyphs placed on the line
};

std::vector<Line> BreakLines(const Parsed& p, float width, float charWidth, bool wrap) {
    std::vector<Line> lines;
    const int n = int(p.glyphs.size());
    int maxChars = std::numeric_limits<int>::max();
    // The small addition keeps a width that fits exactly from losing a character to float
    // rounding. At least one character per line is needed for the splitting loop to advance.
    if (wrap && width > 0 && charWidth > 0)
        maxChars = std::max(1, int(std::floor(width / charWidth + 1e-4f)));
    int start = 0;
    // Includes n itself, so empty text gives one empty line and a trailing line break adds
    // another.
    while (start <= n) {
        int end = start;  // one past the paragraph
        while (end < n && p.glyphs[end] != "\n") ++end;
        int s = start;
        while (end - s > maxChars) {
            int lastSpace = -1;
            // Starts one glyph past the last that fits, as a space there still allows a full line:
            // "ab cd" at two characters becomes "ab" and "cd". The index is valid because more
            // than maxChars glyphs remain.
            for (int k = s + maxChars; k > s; --k)
                if (p.glyphs[k] == " ") {
                    lastSpace = k;
                    break;
                }
            if (lastSpace > s) {
                lines.push_back({s, lastSpace - s});
                s = lastSpace + 1;
            } else {
                lines.push_back({s, maxChars});
                s += maxChars;
            }
        }
        lines.push_back({s, end - s});
        start = end + 1;
    }
    return lines;
}

struct Layout {
    Parsed parsed;
    std::vector<Line> lines;
    std::vector<Rect> boxes;  // per glyph; empty rectangles for line breaks
};

Layout LayOut(const Text& label) {
    Layout out;
    out.parsed = Parse(label.text, label.richText);
    const float cw = label.fontSize * Text::kCharacterWidth;
    const float lh = label.fontSize * Text::kLineHeight;
    RectTransform* rt = label.gameObject->GetComponent<RectTransform>();
    Rect area = rt ? rt->GetRect() : Rect{};
    out.lines = BreakLines(out.parsed, area.width, cw, label.wordWrapping && rt);
    out.boxes.assign(out.parsed.glyphs.size(), Rect{});

    // Relies on the enumerators being declared row by row, three to a row: Right is 5, so column 2
    // and row 1.
    int column = int(label.alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = int(label.alignment) / 3;     // 0 top, 1 middle, 2 bottom
    float blockHeight = float(out.lines.size()) * lh;
    // Upper edge of the block, with y growing upwards. A block of 40 centred in a height of 100
    // from 0 gets 70 and fills 30 to 70.
    float top = row == 0   ? area.y + area.height
                : row == 1 ? area.y + (area.height + blockHeight) * 0.5f
                           : area.y + blockHeight;
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        const Line& line = out.lines[k];
        float lineWidth = float(line.count) * cw;
        float left = column == 0   ? area.x
                     : column == 1 ? area.x + (area.width - lineWidth) * 0.5f
                                   : area.x + area.width - lineWidth;
        // The box is stored by its lower edge, hence k + 1.
        float y = top - float(k + 1) * lh;
        for (int j = 0; j < line.count; ++j)
            out.boxes[line.first + j] = {left + float(j) * cw, y, cw, lh};
    }
    return out;
}

}  // namespace

std::string Text::ShownText() const {
    std::string out;
    for (const auto& g : Parse(text, richText).glyphs) out += g;
    return out;
}

std::vector<TextLink> Text::Links() const {
    Layout layout = LayOut(*this);
    std::vector<TextLink> links = std::move(layout.parsed.links);
    for (std::size_t li = 0; li < links.size(); ++li) {
        TextLink& link = links[li];
        for (const Line& line : layout.lines) {
            int from = std::max(line.first, link.firstCharacter);
            int to = std::min(line.first + line.count, link.firstCharacter + link.length);
            // Lines the link does not touch are skipped, and an empty link gets no region.
            if (from >= to) continue;
            Vector2 min = layout.boxes[from].Min();
            Vector2 max = layout.boxes[to - 1].Max();
            link.regions.push_back(Rect::MinMax(min, max));
        }
    }
    return links;
}

int Text::FindIntersectingLink(Vector2 screen, const Camera* camera) const {
    RectTransform* rt = gameObject->GetComponent<RectTransform>();
    Vector2 local;
    // Regions are in the label's local space, so the screen point has to be converted before the
    // test.
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local, camera)) return -1;
    std::vector<TextLink> links = Links();
    for (std::size_t i = 0; i < links.size(); ++i)
        for (const Rect& r : links[i].regions)
            if (r.Contains(local)) return int(i);
    return -1;
}

Vector2 Text::PreferredSize() const {
    Parsed p = Parse(text, richText);
    // With wrapping off the width arguments are ignored and only line breaks split the text. At
    // size 36, "ab\nabcd" needs 4 * 18 = 72 by 2 * 43.2 = 86.4.
    std::vector<Line> lines = BreakLines(p, 0.0f, 0.0f, false);
    int longest = 0;
    for (const Line& l : lines) longest = std::max(longest, l.count);
    return {float(longest) * fontSize * kCharacterWidth,
            float(lines.size()) * fontSize * kLineHeight};
}

float Text::PreferredHeight(float width) const {
    Parsed p = Parse(text, richText);
    std::vector<Line> lines = BreakLines(p, width, fontSize * kCharacterWidth, wordWrapping);
    return float(lines.size()) * fontSize * kLineHeight;
}

}  // namespace engine
