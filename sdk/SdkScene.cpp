#include "sdk/SdkScene.h"

#include "platform/GameObject.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/TarvelonUI.h"

void AddSdkCoreToScene(const std::optional<std::string>& backendRoot) {
    if (backendRoot) TarvelonSettings::SetBackendRoot(*backendRoot);
    engine::GameObject::Create("TarvelonCore")->AddComponent<TarvelonCore>();
    engine::GameObject::Create("loader");
    engine::GameObject::Create("TarvelonUI")->AddComponent<TarvelonUI>();
}
