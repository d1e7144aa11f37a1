#pragma once

#include <optional>

#include "platform/Event.h"

// Owner of the two consent answers that the ad wrapper hands to the
// ad-mediation SDK: the US-privacy (CCPA) and the EU ad-consent (GDPR)
// state. The answers come while the game scene loads, before the wrapper
// listens, so each event's last value of the run is kept for it to apply
// when it subscribes. The compliance gates themselves are still the core's
// pass-through stand-in; their status requests will raise these. Main thread.
class TarvelonComplianceManager {
public:
    // The player's answer: accepted or not.
    static inline engine::Event<bool> OnCCPAStateChangeEvent;
    static inline engine::Event<bool> OnGDPRStateChangeEvent;

    // Keeps the answer, then raises its event.
    static void RaiseCcpaStateChange(bool accepted);
    static void RaiseGdprStateChange(bool accepted);
    // The last answer of this run; none before the first.
    static std::optional<bool> LastCcpaAccepted() { return lastCcpa; }
    static std::optional<bool> LastGdprAccepted() { return lastGdpr; }

    // Forgets the answers and the listeners. For tests.
    static void ResetForTests();

private:
    static inline std::optional<bool> lastCcpa;
    static inline std::optional<bool> lastGdpr;
};
