#include "rewards/OfflineBonus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/RemoteConfigUtils.h"
#include "core/TimeUtils.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/MoneyBurst.h"

namespace {

constexpr float kGlowTurnSeconds = 20.0f;

// Money shown and paid: never below 0 nor past the wallet's 32-bit range.
int ClampMoney(double amount) {
    if (!(amount > 0.0)) return 0;
    constexpr double top = std::numeric_limits<int>::max();
    return amount >= top ? std::numeric_limits<int>::max() : static_cast<int>(amount);
}

}  // namespace

std::string OfflineBonus::MultiplierText(float multiplier) {
    std::ostringstream out;
    out << 'x' << multiplier;
    return out.str();
}

void OfflineBonus::Start() {
    InitRemoteConfig();
    CheckOfflineMinutes();
}

void OfflineBonus::OnApplicationPause(bool paused) {
    if (!paused) CheckOfflineMinutes();
}

void OfflineBonus::InitRemoteConfig() {
    // An "AdConfig" without the block reads 0: an ad must never pay nothing.
    const float remote = AdRemoteConfig::I()->GetOfflineBonusAdMultiplier(adEarningMultiplier);
    if (remote > 0.0f) adEarningMultiplier = remote;
    if (adMultiplierText) adMultiplierText->text = MultiplierText(adEarningMultiplier);
    if (const auto config =
            RemoteConfigUtils::GetRemoteJSONValue<OfflineBonusRemoteConfig>(RemoteDocument)) {
        earningPerMinute = config->earningPerMinute;
        offlineMinutesMaxLimit = config->offlineMinutesMaxLimit;
        offlineMinutesMinLimit = config->offlineMinutesMinLimit;
    }
}

void OfflineBonus::CheckOfflineMinutes() {
    int minutes = TimeUtils::I()->OfflineTimeMinutes();
    // A newer check (a later resume) replaces one still waiting, but keeps
    // the longer time away: the pause's save has moved the quit time on, and
    // the start's time away was never offered.
    if (pendingMinutes) minutes = std::max(minutes, *pendingMinutes);
    StopCoroutine(checkRoutine);
    pendingMinutes = minutes;
    checkRoutine = StartCoroutine(CheckRoutine(minutes));
}

engine::Routine OfflineBonus::CheckRoutine(int minutes) {
    while (!AdManager::I()->isQuilloAdsInitialized) co_await engine::WaitForSeconds(1.0);
    pendingMinutes.reset();
    if (minutes >= offlineMinutesMinLimit) BonusPanelOpen(minutes);
}

void OfflineBonus::BonusPanelOpen(int minutes) {
    const std::int64_t counted = std::min(minutes, offlineMinutesMaxLimit);
    totalOfflineEarned = ClampMoney(static_cast<double>(earningPerMinute * counted));
    if (earningsText) earningsText->text = "+" + std::to_string(totalOfflineEarned);
    if (adEarningsText) adEarningsText->text = "+" + std::to_string(GetAdEarningAmount());
    if (offlineBonusPanel) offlineBonusPanel->SetActive(true);
    StartCoroutine(NoThanksActivation());
    if (glowImage && !glowSpin.IsActive())
        glowSpin = engine::Tween::RotateLocal(glowImage->transform, {0.0f, 0.0f, 360.0f},
                                              kGlowTurnSeconds, engine::RotateMode::Beyond360)
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Restart);
}

engine::Routine OfflineBonus::NoThanksActivation() {
    co_await engine::WaitForSeconds(noThanksDelay);
    if (noThanksButton) noThanksButton->gameObject->SetActive(true);
}

int OfflineBonus::GetAdEarningAmount() const {
    const float product = adEarningMultiplier * static_cast<float>(totalOfflineEarned);
    // Halves go to the even neighbour (the default rounding mode).
    return ClampMoney(std::nearbyint(static_cast<double>(product)));
}

bool OfflineBonus::IsPanelShown() const {
    return offlineBonusPanel && offlineBonusPanel->ActiveSelf();
}

void OfflineBonus::HidePanel() {
    if (offlineBonusPanel) offlineBonusPanel->SetActive(false);
    glowSpin.Kill();
}

// Both collections pay only while the panel is up, so a late ad result or a
// second tap cannot pay the same time away twice.
void OfflineBonus::CollectOfflineEarning() {
    if (!IsPanelShown()) return;
    HidePanel();
    CollectMoney(totalOfflineEarned);
}

void OfflineBonus::CollectAdEarning() {
    if (!IsPanelShown()) return;
    HidePanel();
    CollectMoney(GetAdEarningAmount());
}

void OfflineBonus::CollectMoney(int amount) {
    MoneyBurst burst;
    burst.iconTemplate = moneyIconUI;
    burst.start = moneyStartPosition;
    burst.aim = moneyAimPosition;
    burst.parent = transform;
    burst.settle = MoneyBurst::Settle::FourBeats;
    burst.payment = MoneyBurst::Payment::OfflineBonus;
    StartCoroutine(MoneyBurst::Run(burst, amount));
}
