#include "sdk/compliance/TarvelonComplianceManager.h"

void TarvelonComplianceManager::RaiseCcpaStateChange(bool accepted) {
    lastCcpa = accepted;
    OnCCPAStateChangeEvent.Invoke(accepted);
}

void TarvelonComplianceManager::RaiseGdprStateChange(bool accepted) {
    lastGdpr = accepted;
    OnGDPRStateChangeEvent.Invoke(accepted);
}

void TarvelonComplianceManager::ResetForTests() {
    lastCcpa.reset();
    lastGdpr.reset();
    OnCCPAStateChangeEvent.Clear();
    OnGDPRStateChangeEvent.Clear();
}
