/*
 * Copies the compliance manager's answers into the summary; the last two are tested for presence,
 * not value, so a stored refusal is written too.
 */
#include "app/ComplianceSummary.h"

#include "sdk/compliance/TarvelonComplianceManager.h"

namespace app {

void AddComplianceSummaryFields(nlohmann::ordered_json& summary) {
    if (TarvelonComplianceManager::TermsAccepted()) summary["sdkTermsAccepted"] = true;
    if (auto ccpa = TarvelonComplianceManager::LastCcpaAccepted()) summary["sdkCcpaAnswer"] = *ccpa;
    if (auto gdpr = TarvelonComplianceManager::LastGdprAccepted()) summary["sdkGdprAnswer"] = *gdpr;
}

}  // namespace app
