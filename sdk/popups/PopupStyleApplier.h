#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/popups/PopupType.h"

// Paints the remote popup style (PopupUIStyleConfig) onto a popup's widgets.
// Colours are hex texts: an optional "#", then RRGGBB or RRGGBBAA (alpha FF
// when not given). A colour is applied only when it parses, and only to
// widgets that exist; otherwise the widget keeps its template colour.
//
// Title outlines are the one colour a linear project needs converted: the
// label shaders take the outline as authored in gamma space. Each label is
// corrected at most once per run, however often its popup is styled.
class PopupStyleApplier {
public:
    using Images = std::vector<engine::Ref<engine::Image>>;
    using Texts = std::vector<engine::Ref<engine::Text>>;

    // None for blank text, a length other than 6 or 8 digits, or a bad digit
    // (logged). With `convertForLinearProject` in a linear project, red, green
    // and blue are converted from gamma to linear space.
    static std::optional<engine::Color> ParseHexColor(std::string_view hex,
                                                      bool convertForLinearProject = false);
    // Leaves `color` as it was when the text does not parse.
    static bool TryParseHexColor(std::string_view hex, engine::Color& color,
                                 bool convertForLinearProject = false);

    static void ApplyToBasePopup(PopupType type, engine::Image* popupBackgroundImage,
                                 engine::Image* buttonContainerImage, engine::Image* buttonImage,
                                 engine::Image* titleBackgroundImage, const Texts& titleTexts,
                                 const Images& dividers);
    // The style's background colour only (the loading popup).
    static void ApplyBackground(PopupType type, engine::Image* image);
    // The in-game settings panel: `layout.panel` and the title style.
    static void ApplyToInGameSettings(engine::Image* panelBackground, const Texts& titleTexts);
    static void ApplyColor(engine::Image* image, std::string_view hex);
    static void ApplyColor(const Images& images, std::string_view hex);
    static void ApplyTitleStyle(const Texts& titleTexts, std::string_view colorHex,
                                std::string_view outlineHex,
                                std::optional<bool> titleOutlineLinearCorrected);
    static void ApplyTitleOutlineLinearCorrectionOnly(const Texts& titleTexts);
    // True in a linear project unless the outline is marked as corrected already.
    static bool ShouldConvertOutlineForLinearProject(
        std::optional<bool> titleOutlineLinearCorrected);

    // Forgets which labels were corrected. For tests.
    static void ResetForTests();
};
