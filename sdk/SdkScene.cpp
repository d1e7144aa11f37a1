#include "sdk/SdkScene.h"

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "sdk/QuilloAnimationSound.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/TarvelonUI.h"

void AddSdkCoreToScene(const std::optional<std::string>& backendRoot) {
    if (backendRoot) TarvelonSettings::SetBackendRoot(*backendRoot);
    // The send queue goes in before the core's first frame reads the queue file.
    TarvelonCore* core = engine::GameObject::Create("TarvelonCore")->AddComponent<TarvelonCore>();
    if (TarvelonCore::Instance() == core) Tarvelon::InstallEvents(*core);
    // The loading screen; its animation's events play the logo sound.
    engine::GameObject* loader = engine::GameObject::Create("loader");
    auto* source = loader->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = {"loader_logo", 1.0f};
    loader->AddComponent<QuilloAnimationSound>()->_audioSource = source;
    engine::GameObject::Create("TarvelonUI")->AddComponent<TarvelonUI>();
}
