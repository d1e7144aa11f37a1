/*
 * Turns the hex colours of the remote popup styles into engine colours and applies them to images
 * and title labels. A colour that is empty or cannot be parsed leaves the widget as it was. Title
 * outlines need extra care in linear colour space: a remote outline is converted unless its style
 * says it already is, and a template's own outline is converted once per label. That record is
 * shared by the whole process, so repeated styling does not darken an outline again.
 */
#include "sdk/popups/PopupStyleApplier.h"

#include <cctype>
#include <string>
#include <unordered_set>

#include "platform/render/ColorSpace.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

constexpr const char* kTag = "PopupStyleApplier";

// Instance ids of the labels whose template outline has already been converted.
std::unordered_set<std::uint64_t>& CorrectedLabels() {
    static std::unordered_set<std::uint64_t> ids;
    return ids;
}

bool IsLinearProject() {
    return engine::QualitySettings::activeColorSpace() == engine::ColorSpace::Linear;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SetOutline(engine::Text& label, engine::Color color) {
    label.outlineColor = engine::Color32::FromColor(color);
    // Rebuilds the label's mesh right after the outline change instead of waiting for a later
    // update.
    label.ForceMeshUpdate();
}

// The result overwrites the colour it was computed from, so a second pass would convert it again:
// on the standard sRGB curve 0.5 becomes about 0.21, then about 0.04. The insert reports whether
// the id is new, and a known label is left alone.
void CorrectOnce(engine::Text& label) {
    if (!CorrectedLabels().insert(label.GetInstanceID()).second) return;
    SetOutline(label, label.outlineColor.ToColor().linear());
}

}  // namespace

// Accepts six or eight hex digits, with or without a leading '#' and surrounding blanks. "#4A9EFF"
// gives 74, 158 and 255, so about 0.29, 0.62 and 1.0. Empty text or a wrong length returns nothing
// without a log line; a bad digit is logged.
std::optional<engine::Color> PopupStyleApplier::ParseHexColor(std::string_view hex,
                                                              bool convertForLinearProject) {
    const std::string_view trimmed = PopupWidgets::Trim(hex);
    if (trimmed.empty()) return std::nullopt;
    std::string_view digits = trimmed;
    if (digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits mean opaque; a fourth pair replaces it.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            TarvelonLog::LogError(kTag, "Invalid color hex '" + std::string(trimmed) + "': '" +
                                            std::string(digits.substr(2 * i, 2)) +
                                            "' is not a hexadecimal byte");
            return std::nullopt;
        }
        channels[i] = float(high * 16 + low) / 255.0f;
    }
    engine::Color color{channels[0], channels[1], channels[2], channels[3]};
    if (convertForLinearProject && IsLinearProject()) color = color.linear();
    return color;
}

bool PopupStyleApplier::TryParseHexColor(std::string_view hex, engine::Color& color,
                                         bool convertForLinearProject) {
    const std::optional<engine::Color> parsed = ParseHexColor(hex, convertForLinearProject);
    // On failure the caller's colour is untouched, which lets callers preset a default.
    if (parsed) color = *parsed;
    return parsed.has_value();
}

void PopupStyleApplier::ApplyToBasePopup(PopupType type, engine::Image* popupBackgroundImage,
                                         engine::Image* buttonContainerImage,
                                         engine::Image* buttonImage,
                                         engine::Image* titleBackgroundImage,
                                         const Texts& titleTexts, const Images& dividers) {
    const PopupStyleData* style = PopupUIStyleConfig::GetStyle(type);
    if (!style) {
        // Without a style the template colours stay, but the template's outline still needs its
        // conversion in a linear project.
        ApplyTitleOutlineLinearCorrectionOnly(titleTexts);
        return;
    }
    ApplyColor(popupBackgroundImage, style->background);
    ApplyColor(titleBackgroundImage, style->titleBackground);
    ApplyColor(buttonContainerImage, style->buttonContainer);
    ApplyColor(buttonImage, style->buttonPrimary);
    ApplyTitleStyle(titleTexts, style->title, style->titleOutline,
                    style->titleOutlineLinearCorrected);
    ApplyColor(dividers, style->divider);
}

void PopupStyleApplier::ApplyBackground(PopupType type, engine::Image* image) {
    if (const PopupStyleData* style = PopupUIStyleConfig::GetStyle(type))
        ApplyColor(image, style->background);
}

void PopupStyleApplier::ApplyToInGameSettings(engine::Image* panelBackground,
                                              const Texts& titleTexts) {
    const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::InGameSettings);
    if (!style) {
        ApplyTitleOutlineLinearCorrectionOnly(titleTexts);
        return;
    }
    // The panel colour comes from the optional layout block, not from the style's background; the
    // title styling does not depend on that block.
    if (style->layout) ApplyColor(panelBackground, style->layout->panel);
    ApplyTitleStyle(titleTexts, style->title, style->titleOutline,
                    style->titleOutlineLinearCorrected);
}

void PopupStyleApplier::ApplyColor(engine::Image* image, std::string_view hex) {
    if (!image) return;
    if (std::optional<engine::Color> color = ParseHexColor(hex)) image->color = *color;
}

void PopupStyleApplier::ApplyColor(const Images& images, std::string_view hex) {
    // Parsed once for the whole list, so a bad value is logged once and not per image.
    const std::optional<engine::Color> color = ParseHexColor(hex);
    if (!color) return;
    for (const auto& image : images)
        if (engine::Image* i = image.Get()) i->color = *color;
}

void PopupStyleApplier::ApplyTitleStyle(const Texts& titleTexts, std::string_view colorHex,
                                        std::string_view outlineHex,
                                        std::optional<bool> titleOutlineLinearCorrected) {
    const std::optional<engine::Color> color = ParseHexColor(colorHex);
    // Converted while parsing, so the loop can assign the same finished colour to each label.
    const std::optional<engine::Color> outline = ParseHexColor(
        outlineHex, ShouldConvertOutlineForLinearProject(titleOutlineLinearCorrected));
    // Only an absent outline text calls for correcting the template's outline. A malformed one
    // gives no colour and leaves this false, so the label's outline is not touched.
    const bool correctTemplateOutline = PopupWidgets::Trim(outlineHex).empty() && IsLinearProject();
    for (const auto& ref : titleTexts) {
        engine::Text* label = ref.Get();
        if (!label) continue;
        if (color) label->color = *color;
        // A remote outline replaces the old one outright, so it can be applied repeatedly and
        // needs no entry in the record.
        if (outline)
            SetOutline(*label, *outline);
        else if (correctTemplateOutline)
            CorrectOnce(*label);
    }
}

void PopupStyleApplier::ApplyTitleOutlineLinearCorrectionOnly(const Texts& titleTexts) {
    if (!IsLinearProject()) return;
    for (const auto& ref : titleTexts)
        if (engine::Text* label = ref.Get()) CorrectOnce(*label);
}

// A style that does not say counts as not yet corrected: in a linear project both unset and false
// convert, and true does not. In other projects nothing is converted.
bool PopupStyleApplier::ShouldConvertOutlineForLinearProject(
    std::optional<bool> titleOutlineLinearCorrected) {
    return IsLinearProject() && !titleOutlineLinearCorrected.value_or(false);
}

// Forgets which labels were corrected, so one test's record does not suppress the correction in
// the next.
void PopupStyleApplier::ResetForTests() {
    CorrectedLabels().clear();
}
