/*
 * Puts the start-up screen into one of two looks, chosen by a JSON text resource. When enabled,
 * the component places the studio logo on its canvas, or hides the canvas if the sprite is absent.
 * It then passes the loaded settings to the branding step, which sets the camera background, the
 * logo's height and the visibility of the publisher's objects. Loading does not throw on malformed
 * JSON: it falls back to a default model.
 */
#include "sdk/TarvelonStudioLogoHelper.h"

#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonLog.h"

namespace {

engine::Color PublisherBackground() {
    const auto c = TarvelonBrandingDefaults::QuilloBackgroundColor;
    return {c.r, c.g, c.b, c.a};
}

bool IsBlank(const std::string& text) {
    // The cast matters because std::isspace is undefined for negative values, which a plain char
    // can hold in non-ASCII text. Empty text counts as blank.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// An absent channel keeps `def`, while one of the wrong type throws, which makes LoadSettings drop
// the whole document.
float Channel(const nlohmann::json& color, const char* key, float def) {
    auto it = color.find(key);
    if (it == color.end()) return def;
    if (!it->is_number()) throw std::invalid_argument(std::string("'") + key + "' is not a number");
    return it->get<float>();
}

}  // namespace

LogoEditorSettingsModel::LogoEditorSettingsModel()
    : isQuilloLogoEnabled(TarvelonBrandingDefaults::QuilloLogoEnabledByDefault),
      backgroundColor(PublisherBackground()) {}

LogoEditorSettingsModel TarvelonStudioLogoHelper::LoadSettings() {
    const std::optional<std::string> text = engine::Resources::LoadText(SettingsPath);
    if (!text || IsBlank(*text)) {
        TarvelonLog::Log(Tag, "LogoEditorSettings TextAsset missing or empty. Using defaults.");
        return {};
    }
    try {
        const nlohmann::json doc = nlohmann::json::parse(*text);
        LogoEditorSettingsModel model;
        // Valid JSON that is not an object, such as `[]`, gives the defaults without a log line.
        if (!doc.is_object()) return model;
        if (auto it = doc.find("isQuilloLogoEnabled"); it != doc.end()) {
            if (!it->is_boolean())
                throw std::invalid_argument("'isQuilloLogoEnabled' is not a boolean");
            model.isQuilloLogoEnabled = it->get<bool>();
        }
        if (auto it = doc.find("backgroundColor"); it != doc.end()) {
            if (!it->is_object()) throw std::invalid_argument("'backgroundColor' is not an object");
            engine::Color& c = model.backgroundColor;
            // The old channels serve as fallbacks, so {"r": 0.5} changes red and keeps the
            // publisher's green, blue and alpha.
            c = {Channel(*it, "r", c.r), Channel(*it, "g", c.g), Channel(*it, "b", c.b),
                 Channel(*it, "a", c.a)};
        }
        return model;
    } catch (const std::exception& e) {
        TarvelonLog::LogError(Tag, std::string("Failed to parse LogoEditorSettings: ") + e.what());
        // A fresh model is returned so that values read before the failure are not mixed with
        // defaults.
        return {};
    }
}

void TarvelonStudioLogoHelper::OnEnable() {
    engine::Canvas* logoCanvas = canvas.Get();
    engine::Image* image = logoImage.Get();
    // Both references are required: without either one, the camera and the publisher's objects are
    // left untouched too.
    if (!logoCanvas || !image) {
        TarvelonLog::LogError(Tag, "Canvas or logoImage reference is missing.");
        return;
    }
    if (std::optional<engine::Sprite> logo = engine::Resources::LoadSprite(StudioLogoPath)) {
        image->sprite = logo->name;
        logoCanvas->gameObject->SetActive(true);
        logoCanvas->transform->SetLocalScale({0.1f, 0.1f, 0.1f});
        logoCanvas->transform->SetPosition({0.0f, 0.0f, 0.0f});
        logoCanvas->GetRectTransform()->SetSizeDelta({1.0f, 1.0f});
        logoCanvas->worldCamera = engine::Camera::main();
        TarvelonLog::Log(Tag, "StudioLogo loaded. Applying branding from LogoEditorSettings.");
    } else {
        TarvelonLog::Log(
            Tag, "StudioLogo not found at Resources/TarvelonResources/StudioLogo — hiding canvas.");
        logoCanvas->gameObject->SetActive(false);
    }
    // Runs even when the canvas was hidden, since the camera colour and the publisher's objects
    // don't depend on the sprite.
    ApplyBranding(LoadSettings());
}

void TarvelonStudioLogoHelper::ApplyBranding(const LogoEditorSettingsModel& settings) {
    const bool publisherShown = settings.isQuilloLogoEnabled;
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        // The configured colour counts only while the publisher's logo is off.
        camera->backgroundColor = publisherShown ? PublisherBackground() : settings.backgroundColor;
    } else {
        TarvelonLog::Log(Tag, "Camera.main is null.");
    }
    if (engine::Image* image = logoImage.Get()) {
        engine::RectTransform* rt = image->GetRectTransform();
        // Only y changes, to -60 or 0; x stays as laid out in the scene.
        rt->SetAnchoredPosition(
            {rt->AnchoredPosition().x, publisherShown ? AnchoredYQuilloLogo : AnchoredYCustomLogo});
    } else {
        TarvelonLog::Log(Tag, "logoImage is null.");
    }
    if (quilloLogo.empty()) {
        TarvelonLog::Log(Tag, "quilloLogo list is empty.");
        return;
    }
    for (const auto& part : quilloLogo)
        if (engine::GameObject* go = part.Get()) go->SetActive(publisherShown);
}
