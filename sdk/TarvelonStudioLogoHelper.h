#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

// The branding choice that ships with the game: text resource
// "TarvelonResources/LogoEditorSettings", JSON with these member names (the
// colour as {"r", "g", "b", "a"} floats 0..1).
struct LogoEditorSettingsModel {
    bool isQuilloLogoEnabled = true;
    engine::Color backgroundColor;  // the publisher's background by default
    LogoEditorSettingsModel();
};

// The start-up screen's branding: the studio's logo (sprite
// "TarvelonResources/StudioLogo") beside or instead of the publisher's, and
// the camera background in the matching colour. Runs each time its object is
// enabled; missing pieces are logged and the defaults apply.
class TarvelonStudioLogoHelper : public engine::Component {
public:
    static constexpr const char* Tag = "TarvelonStudioLogoHelper";
    static constexpr const char* StudioLogoPath = "TarvelonResources/StudioLogo";
    static constexpr const char* SettingsPath = "TarvelonResources/LogoEditorSettings";
    // The studio logo's anchored y with and without the publisher's logo.
    static constexpr float AnchoredYQuilloLogo = -60.0f;
    static constexpr float AnchoredYCustomLogo = 0.0f;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> logoImage;
    std::vector<engine::Ref<engine::GameObject>> quilloLogo;

    // The settings resource, or the defaults (logged) when it is missing or bad.
    static LogoEditorSettingsModel LoadSettings();

    void OnEnable() override;

private:
    void ApplyBranding(const LogoEditorSettingsModel& settings);
};
