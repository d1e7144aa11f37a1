#pragma once

#include <string>
#include <vector>

#include "platform/render/Rect.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Camera;

// A rich-text link of a label: `<link="id">shown text</link>`.
struct TextLink {
    std::string id;
    std::string text;        // the shown characters, tags removed
    int firstCharacter = 0;  // index into the shown text, in characters
    int length = 0;          // in characters
    // Where the link's characters lie, one rectangle per line, in the label's
    // local space.
    std::vector<Rect> regions;
};

// A text label. `text` may hold rich-text tags (colour, size, bold, links);
// when `richText` is set the tags are not shown.
//
// Headless metrics lay the text out so that link regions and preferred sizes
// are defined: every character is 0.5 × font size wide, a line is
// 1.2 × font size high, lines wrap at spaces to fit the width (a word longer
// than a line is broken) and break at '\n'. A front end with real fonts may
// draw differently; tests and the model rely on these numbers.
class Text : public Graphic {
public:
    enum class Alignment {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

    std::string text;
    float fontSize = 36.0f;
    bool richText = true;
    bool wordWrapping = true;
    Alignment alignment = Alignment::TopLeft;

    static constexpr float kCharacterWidth = 0.5f;  // × font size
    static constexpr float kLineHeight = 1.2f;      // × font size

    // The text as shown: tags removed when `richText` is set.
    std::string ShownText() const;
    std::vector<TextLink> Links() const;
    // Index into Links() of the link under the screen point, or -1.
    int FindIntersectingLink(Vector2 screen, const Camera* camera = nullptr) const;
    // The size the shown text needs: the longest line (without wrapping) by
    // the lines it breaks into.
    Vector2 PreferredSize() const;
    // The height the shown text needs when wrapped at `width`.
    float PreferredHeight(float width) const;
};

}  // namespace engine
