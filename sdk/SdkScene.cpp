#include "sdk/SdkScene.h"

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdk/QuilloAnimationSound.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/TarvelonStudioLogoHelper.h"
#include "sdk/TarvelonUI.h"
#include "sdk/popups/PopupTemplates.h"

namespace {

// The loading screen's camera, clearing to a solid colour. Created first, so
// it is on when the branding helper first runs.
void AddMainCamera() {
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
}

// The loading screen's branding: the studio logo on a canvas of its own
// (hidden until a logo ships) and the publisher's logo.
void AddStartupBranding(engine::GameObject* loader) {
    engine::GameObject* canvasObject = engine::GameObject::Create("StudioLogoCanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::Mode::WorldSpace);
    engine::GameObject* logo = engine::GameObject::Create("StudioLogo", canvasObject->transform);
    engine::EnsureRectTransform(logo)->SetSizeDelta({6.0f, 3.0f});
    auto* logoImage = logo->AddComponent<engine::Image>();
    logoImage->preserveAspect = true;

    engine::GameObject* publisher = engine::GameObject::Create("QuilloLogo");
    engine::GameObject* publisherText = engine::GameObject::Create("QuilloLogoText");

    auto* helper = loader->AddComponent<TarvelonStudioLogoHelper>();
    helper->canvas = canvas;
    helper->logoImage = logoImage;
    helper->quilloLogo = {publisher, publisherText};
}

}  // namespace

void AddSdkCoreToScene(const std::optional<std::string>& backendRoot) {
    if (backendRoot) TarvelonSettings::SetBackendRoot(*backendRoot);
    RegisterPopupTemplates();
    AddMainCamera();
    // The send queue goes in before the core's first frame reads the queue file.
    TarvelonCore* core = engine::GameObject::Create("TarvelonCore")->AddComponent<TarvelonCore>();
    if (TarvelonCore::Instance() == core) Tarvelon::InstallEvents(*core);
    // The loading screen; its animation's events play the logo sound.
    engine::GameObject* loader = engine::GameObject::Create("loader");
    auto* source = loader->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = {"loader_logo", 1.0f};
    loader->AddComponent<QuilloAnimationSound>()->_audioSource = source;
    AddStartupBranding(loader);
    engine::GameObject::Create("TarvelonUI")->AddComponent<TarvelonUI>();
}
