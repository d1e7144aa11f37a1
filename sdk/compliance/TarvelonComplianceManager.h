#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/Event.h"
#include "sdk/OpenResponse.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/compliance/ComplianceRecords.h"
#include "sdk/popups/PopupType.h"

// The compliance gates after the open response, in the order the core runs
// them: force update, blocked player, terms and privacy (or the video-privacy
// notice), then, once those are accepted, the US-privacy (CCPA) and EU
// ad-consent (GDPR) questions. Each notice is an SDK popup, or the Android
// bridge's native dialog when its popup switch is off or its template is
// missing. Answers are queued to the backend, reach the attribution and
// analytics adapters, and raise the two consent events the ad wrapper hands
// to the ad-mediation SDK. Nothing is stored on the device: every run asks the
// backend again. One per run; main thread only.
class TarvelonComplianceManager : public ITarvelonComplianceGates {
public:
    static constexpr const char* Tag = "COMPLIANCE";

    // The player's answer: accepted or not.
    static inline engine::Event<bool> OnCCPAStateChangeEvent;
    static inline engine::Event<bool> OnGDPRStateChangeEvent;

    // Created with `openResponse` on the first call; later calls return it unchanged.
    static TarvelonComplianceManager& GetInstance(const OpenResponse& openResponse);
    // The manager when one was created, else null.
    static TarvelonComplianceManager* Existing();
    void UpdateOpenResponse(const OpenResponse& openResponse);
    const OpenResponse& GetOpenResponse() const { return _openResponse; }

    // ITarvelonComplianceGates.
    void SetOpenResponse(const OpenResponse& response) override { UpdateOpenResponse(response); }
    // True when the force-update gate stopped the start-up.
    bool CheckForceUpdate() override;
    void ShowBlockedPopUp() override;
    bool IsBlocked() const override;
    void ShowTosAndPp(std::function<void(const OnOpenResult&)> onOpen) override;
    void SendTosAccept() override;
    void SendVppaAccept() override;
    void SendCcpaStatus(bool accepted) override;
    void SendGdprAdConsentStatus(bool accepted) override;

    bool IsForceUpdateNeeded() const;
    static ForceUpdateConfig GetForceUpdateConfig();
    // The age gate carries no behaviour in this build.
    void ShowAgeBlockedPopUp() {}
    bool ShouldShowVppa() const;
    void ShowVppa(const ComplianceTosResponse& vppa);
    // The end of the blocking consent: the game loads, then the privacy questions.
    void EndConsent();
    void ShowCcpa();
    void ShowGdprAdConsent();
    void SetAnalyticsConsentForCcpa(bool accepted);
    void SetTrackThirdPartySharingForCcpa(bool accepted);
    static bool UseNewPopupSystem(PopupType type);

    // The data request's notices (also the settings view's): "Loading..." for
    // at most 5 s, the answer with a "Go Back" button, and the error notice.
    // Each is the SDK popup, else the native dialog of its kind ("LOADING",
    // "CONTENT", "ERROR").
    static void ShowLoadingNotice();
    static void ShowPinAnswer(const Pin& pin);
    static void ShowErrorNotice();

    // Keeps the answer, then raises its event.
    static void RaiseCcpaStateChange(bool accepted);
    static void RaiseGdprStateChange(bool accepted);
    // This run's last answer; none before the first. Later subscribers (the
    // ad wrapper starts in the gameplay scene) apply it when they subscribe.
    static std::optional<bool> LastCcpaAccepted() { return lastCcpa; }
    static std::optional<bool> LastGdprAccepted() { return lastGdpr; }
    // True once the terms or the video-privacy notice were accepted this run.
    static bool TermsAccepted() { return termsAccepted; }

    // Forgets the manager, the answers and the listeners. For tests.
    static void ResetForTests();

    explicit TarvelonComplianceManager(const OpenResponse& openResponse)
        : _openResponse(openResponse) {}

private:
    static void Queue(const char* path, const BaseData& record);

    OpenResponse _openResponse;

    static inline std::unique_ptr<TarvelonComplianceManager> instance;
    static inline std::optional<bool> lastCcpa;
    static inline std::optional<bool> lastGdpr;
    static inline bool termsAccepted = false;
};
