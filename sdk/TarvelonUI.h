#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "sdk/OpenResponse.h"

// The loader of the first scene: shows the loading screen (the scene object
// named "loader"), starts the SDK core, waits for the open callback and the
// consent step, then has the core load the boot scene once the minimum time
// ("tarvelon_minimum_time_to_load_gamescene") has passed since it started.
class TarvelonUI : public engine::Component {
public:
    static constexpr int TargetFrameRate = 60;

    // The loader of the current first scene, or null.
    static TarvelonUI* Instance();
    // Engine time when the loader started.
    static double StartTime() { return _startTime; }

    engine::Ref<engine::GameObject> loaderUI;

    // Starts the SDK through the facade's Init (send queue, counters, core).
    static void InitSdk();

    // The core's callbacks.
    void OnInitialized();
    void OnOpen(const OnOpenResult& result);
    void OnRemoteConfigLoaded();
    // After the terms were accepted: on to the consent step.
    void PlayGame();
    // Waits up to 3 s (game time) for the advertising-id consent answer,
    // then PlayGame. Nothing in this game starts it.
    void StartIDFAListener();
    // The consent-platform step; `status` is the advertising-tracking answer, when one came.
    void LoadGameSceneWithCmp(std::optional<std::string> status = std::nullopt);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CheckIdfaStatus();
    // The terms popup, else the native consent dialog.
    static void ShowTerms(const ComplianceTosResponse& terms);
    // Static: the consent platform may call back once the loader is gone.
    static void AttributionSharing(bool isEea);
    static void LoadGameScene();

    static inline double _startTime = 0.0;
};
