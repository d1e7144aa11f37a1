/*
 * Registers one adapter per loader with TarvelonCore once the scene being built has loaded.
 * AddAdapterLoadersToScene puts the loader components on one host object and subscribes a one-shot
 * listener to sceneLoaded, which calls the static hooks. Each hook goes through Register, which
 * needs the core to exist by then; otherwise that adapter is skipped with a warning.
 */
#include "sdk/adapters/TarvelonAdapterLoads.h"

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "sdk/TarvelonCore.h"
#include "sdk/adapters/TarvelonAppEventsManager.h"
#include "sdk/adapters/TarvelonAttributionManager.h"
#include "sdk/adapters/TarvelonConsentPlatformManager.h"
#include "sdk/adapters/TarvelonCrashAnalyticsManager.h"
#include "sdk/adapters/TarvelonPushTarvelonManager.h"
#include "sdk/adapters/TarvelonSupportDesk.h"
#include "sdk/store/TarvelonLiveOpsManager.h"

namespace {

template <class Adapter>
void Register(const std::string& label) {
    TarvelonCore* core = TarvelonCore::Instance();
    // The adapter is built only after this check, so without a core its constructor does not run
    // and its default vendor SDK is not requested.
    if (!core) {
        engine::Log::Warning(label +
                             " failed to load due to uninitialized TarvelonCore. Check scene "
                             "loading order.");
        return;
    }
    // Shared ownership is required, not just convenient: the consent and crash adapters call
    // weak_from_this, which yields an empty pointer for an object no shared_ptr owns.
    core->AddAdapters(std::make_shared<Adapter>());
}

}  // namespace

void TarvelonCrashAnalyticsLoad::OnAfterSceneLoad() {
    Register<TarvelonCrashAnalyticsManager>("Tarvelon-CrashAnalytics");
}
void TarvelonAttributionLoad::OnAfterSceneLoad() {
    Register<TarvelonAttributionManager>("Tarvelon-Attribution");
}
void TarvelonAppEventsLoad::OnAfterSceneLoad() {
    Register<TarvelonAppEventsManager>("Tarvelon-AppEvents");
}
void TarvelonSupportDeskLoad::OnAfterSceneLoad() {
    Register<TarvelonSupportDesk>("Tarvelon-SupportDesk");
}
void TarvelonPushLoad::OnAfterSceneLoad() {
    Register<TarvelonPushTarvelonManager>("Tarvelon-Push");
}
void TarvelonConsentPlatformLoad::OnAfterSceneLoad() {
    Register<TarvelonConsentPlatformManager>("Tarvelon-ConsentPlatform");
}

void TarvelonLiveOpsLoad::OnAfterSceneLoad() {
    Register<TarvelonLiveOpsManager>("Tarvelon-Liveops");
}

void AddAdapterLoadersToScene() {
    engine::GameObject* host = engine::GameObject::Create("TarvelonAdapters");
    host->AddComponent<TarvelonCrashAnalyticsLoad>();
    host->AddComponent<TarvelonAttributionLoad>();
    host->AddComponent<TarvelonAppEventsLoad>();
    host->AddComponent<TarvelonSupportDeskLoad>();
    host->AddComponent<TarvelonPushLoad>();
    host->AddComponent<TarvelonConsentPlatformLoad>();
    host->AddComponent<TarvelonLiveOpsLoad>();
    // One run, for this scene's load; the listener goes with the loaders' object.
    auto handle = std::make_shared<engine::EventHandle>();
    *handle = engine::SceneManager::sceneLoaded.Subscribe(
        host, [handle](engine::Scene, engine::LoadSceneMode) {
            // The handle sits behind a shared_ptr because the listener is created before Subscribe
            // returns the value it needs here. Unsubscribing first keeps later scene loads from
            // registering the adapters again, and the static calls below use nothing captured.
            engine::SceneManager::sceneLoaded.Unsubscribe(*handle);
            TarvelonCrashAnalyticsLoad::OnAfterSceneLoad();
            TarvelonAttributionLoad::OnAfterSceneLoad();
            TarvelonAppEventsLoad::OnAfterSceneLoad();
            TarvelonSupportDeskLoad::OnAfterSceneLoad();
            TarvelonPushLoad::OnAfterSceneLoad();
            TarvelonConsentPlatformLoad::OnAfterSceneLoad();
            TarvelonLiveOpsLoad::OnAfterSceneLoad();
        });
}
