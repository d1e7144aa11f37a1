// The facade's settings views (Tarvelon.h): the legal and privacy settings
// and the in-game settings panel. This game opens neither; they are here
// for integrators.
#include "sdk/Tarvelon.h"

#include "platform/Log.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/popups/InGameSettingsPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/SettingsPopup.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/requests/JsonFields.h"

namespace {

// Without a core the id is empty, so views can still be opened with it.
std::string SdkId() {
    const TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->userId : "";
}

// False also when there is no core or no consent adapter, so callers need no checks of their own.
bool CmpReady() {
    const TarvelonCore* core = TarvelonCore::Instance();
    return core && core->consentPlatformAdapter &&
           core->consentPlatformAdapter->GetIsCmpInitialized();
}

// Closes the current popup only if it carries a LoadingPopup, so another popup that has taken its
// place stays open.
void CloseLoading() {
    if (TarvelonPopupManager* host = TarvelonPopupManager::Existing())
        if (engine::GameObject* popup = host->CurrentPopup())
            if (auto* loading = popup->GetComponent<LoadingPopup>()) loading->Close();
}

}  // namespace

// Shows the settings in one of two ways: as popups inside the game when the new popup system is on
// for this type, else through the Android view, which is called once with "LOADING" and again with
// "CONTENT" or "ERROR" when the request ends.
void Tarvelon::ShowSettingsView() {
    if (UseNewPopupSystem(PopupType::Settings)) {
        TarvelonLog::Log("TARVELON", "ShowSettings - Using New Popup System");
        ShowSettingsViewInGame();
        return;
    }
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) {
        engine::Log::Warning("The Tarvelon SDK core is missing from the first scene");
        return;
    }
    // Read once and captured by value, so the loading, content and error calls carry the same id
    // and consent state even if the core's values change while the request runs.
    const std::string id = SdkId();
    const bool cmp = CmpReady();
    // Comes before the request, so the loading state cannot overwrite an answer that arrives at
    // once.
    TarvelonAndroid::ShowSettingsViewOnUiThread("LOADING", "", cmp, id);
    core->GetSettingsContent(
        [id, cmp](const GenericResponse<nlohmann::json>& answer) {
            // The first callback also receives answers with other status codes, which end in the
            // error view. A 200 without data is shown as an empty object, "{}".
            if (answer.responseCode == 200) {
                const std::string content =
                    sdkjson::Dump(answer.data.value_or(nlohmann::json::object()));
                TarvelonAndroid::ShowSettingsViewOnUiThread("CONTENT", content, cmp, id);
                return;
            }
            TarvelonAndroid::ShowSettingsViewOnUiThread("ERROR", "", cmp, id);
            engine::Log::Error("Settings Error: " + std::to_string(answer.responseCode) + " " +
                               answer.errorMessage);
        },
        [id, cmp](const std::string& error) {
            TarvelonAndroid::ShowSettingsViewOnUiThread("ERROR", "", cmp, id);
            engine::Log::Error("Settings Error: " + error);
        });
}

// Loading popup first, then the request, then either the settings popup or the error notice. The
// request goes out even if the loading popup could not be shown.
void Tarvelon::ShowSettingsViewInGame() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) {
        engine::Log::Warning("The Tarvelon SDK core is missing from the first scene");
        return;
    }
    if (auto* loading =
            TarvelonPopupManager::Instance().ShowPopup<LoadingPopup>(PopupPaths::Loading))
        loading->Initialize("Loading...", 5.0f);
    core->GetSettingsContent(
        [](const GenericResponse<nlohmann::json>& answer) {
            // Whether there is something to show is decided by the data, not by responseCode: both
            // absent data and data that fails to convert leave this empty and lead to the error
            // notice.
            std::optional<SettingsResponse> settings;
            if (answer.data) {
                try {
                    settings = engine::json::Get<SettingsResponse>(*answer.data);
                } catch (const std::exception& e) {
                    TarvelonLog::LogError("TARVELON",
                                          std::string("Unreadable settings: ") + e.what());
                }
            }
            if (!settings) {
                TarvelonComplianceManager::ShowErrorNotice();
                return;
            }
            // CloseLoading looks at the current popup alone, so it has to run before the settings
            // popup is shown.
            CloseLoading();
            ShowSettingsContentInGame(*settings);
        },
        [](const std::string&) { TarvelonComplianceManager::ShowErrorNotice(); });
}

void Tarvelon::ShowSettingsContentInGame(const SettingsResponse& settingsData) {
    auto* popup = TarvelonPopupManager::Instance().ShowPopup<SettingsPopup>(PopupPaths::Settings);
    if (!popup) {
        engine::Log::Error("[Tarvelon] Failed to show settings popup");
        return;
    }
    // The popup gets a pointer to the caller's object; in ShowSettingsViewInGame that is a local
    // of the callback, so it is valid during this call but not after it. The id and consent state
    // are read now, not when the request started.
    popup->Initialize(&settingsData, SdkId(), CmpReady(), [] { OnCmpButtonClicked(); });
}

void Tarvelon::OnCmpButtonClicked() {
    // Looked up again at the click, since the popup may have been open for some time and the core
    // or its adapter may be gone.
    if (TarvelonCore* core = TarvelonCore::Instance(); core && core->consentPlatformAdapter)
        core->consentPlatformAdapter->ShowSecondLayer();
}

void Tarvelon::ShowInGameSettingsPopup(std::function<void(bool)> onVibrationChanged,
                                       std::function<void(bool)> onSoundChanged,
                                       std::function<void()> onChatRequested,
                                       std::function<void()> onRestorePurchasesRequested) {
    auto* popup =
        TarvelonPopupManager::Instance().ShowPopup<InGameSettingsPopup>(PopupPaths::InGameSettings);
    // When the popup cannot be shown, the four callbacks are dropped without being called.
    if (!popup) {
        TarvelonLog::LogError("TARVELON", "Failed to show in-game settings popup");
        return;
    }
    const TarvelonCore* core = TarvelonCore::Instance();
    const bool support = core && core->openResponse.internal_config.support_desk_enabled;
    // Initialize takes the callbacks in another order than this method: chat, restore, sound,
    // vibration. Chat and restore share one type, as do sound and vibration, so the compiler would
    // not notice a swap within either pair.
    popup->Initialize(ReadRemote(SdkRemoteKeys::ChatEnabled), support, std::move(onChatRequested),
                      std::move(onRestorePurchasesRequested), std::move(onSoundChanged),
                      std::move(onVibrationChanged));
}
