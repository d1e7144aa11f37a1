/*
 * Collects ad revenue and forwards it as a purchase once enough has built up. UpdateRevenue adds
 * to a lifetime total and a pending total, stores both and decides whether to call Forward.
 * Forward reports the pending amount, clears it and lowers the threshold for later rounds. The
 * totals and flags live in the preferences, so the constructor resumes where the last run stopped.
 */
#include "ads/wrapper/RevenueForwardingUtils.h"

#include <cctype>
#include <string>

#include "platform/Preferences.h"
#include "platform/Saturating.h"
#include "platform/ads/MediationSdk.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/events/MonitoringUtils.h"

// Defined only here, so other source files cannot make one, while make_unique can still reach the
// constructor that asks for it.
struct RevenueForwardingUtils::Key {};

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Stored as "True"/"False"; any letter case reads.
bool ReadBool(const char* key) {
    // A key that was never stored reads as false. The cast to unsigned char is needed because
    // tolower is undefined for negative values.
    std::string text = engine::Preferences::GetString(key, "false");
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

// Preferences hold floats while the caller passes a double, so a restart resumes from the rounded
// value. Saving at once keeps the amount if the app is killed.
void StoreFloat(const char* key, double value) {
    engine::Preferences::SetFloat(key, static_cast<float>(value));
    engine::Preferences::Save();
}

void StoreBool(const char* key, bool value) {
    engine::Preferences::SetString(key, BoolText(value));
    engine::Preferences::Save();
}

}  // namespace

std::unique_ptr<RevenueForwardingUtils>& RevenueForwardingUtils::Slot() {
    static std::unique_ptr<RevenueForwardingUtils> instance;
    return instance;
}

// The arguments matter only to the call that creates the instance; later calls get the existing
// one with its own threshold.
RevenueForwardingUtils& RevenueForwardingUtils::GetInstance(double threshold,
                                                            int frequencyPercentage) {
    std::unique_ptr<RevenueForwardingUtils>& slot = Slot();
    if (!slot)
        slot = std::make_unique<RevenueForwardingUtils>(Key{}, threshold, frequencyPercentage);
    return *slot;
}

RevenueForwardingUtils* RevenueForwardingUtils::Existing() {
    return Slot().get();
}

void RevenueForwardingUtils::ResetForTests() {
    Slot().reset();
}

// The frequency is a percentage of the first threshold: 20 percent of 0.5 gives 20 * 0.5 / 100 =
// 0.1.
RevenueForwardingUtils::RevenueForwardingUtils(const Key&, double threshold,
                                               int frequencyPercentage)
    : _threshold(threshold), _frequency(frequencyPercentage * threshold / 100.0) {
    _lifeTimeRevenue = engine::Preferences::GetFloat(LifeTimeRevenueKey, 0.0f);
    _revenueToSend = engine::Preferences::GetFloat(RevenueToSendKey, 0.0f);
    _isRevenueForwardingUnlocked = ReadBool(UnlockedKey);
    _firstForwarding = ReadBool(FirstForwardKey);
    // An install that has forwarded before starts with the lower threshold straight away.
    if (_firstForwarding) _threshold = _frequency;
    TarvelonLog::Log(Tag, std::string("_isRevenueForwardingUnlocked value = ") +
                              BoolText(_isRevenueForwardingUnlocked));
}

bool RevenueForwardingUtils::IsFirstDay() {
    const TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) return false;
    // Saturating: a first-open time far in the past must not wrap round to "today".
    return engine::SaturatingSub(Utils::Timestamp(), core->firstOpenTimeStamp) <
           FirstDayMilliseconds;
}

void RevenueForwardingUtils::UpdateRevenue(const engine::MediationAdInfo& adInfo) {
    UpdateRevenue(static_cast<float>(adInfo.revenue));
}

// Amounts below the threshold stay pending across calls and runs. With a threshold of 0.5 on the
// first day, 0.3 is held; another 0.25 makes 0.55, which is forwarded, and the pending total
// returns to 0. At a frequency of 0.1 the next round then needs only 0.1. After the first day, an
// install that never forwarded keeps adding up without sending.
void RevenueForwardingUtils::UpdateRevenue(float revenue) {
    _lifeTimeRevenue += revenue;
    StoreFloat(LifeTimeRevenueKey, _lifeTimeRevenue);
    _revenueToSend += revenue;
    StoreFloat(RevenueToSendKey, _revenueToSend);

    // Past the first day only an install that forwarded before keeps forwarding.
    _isRevenueForwardingUnlocked =
        (IsFirstDay() || _firstForwarding) && _revenueToSend >= _threshold;
    StoreBool(UnlockedKey, _isRevenueForwardingUnlocked);
    if (_isRevenueForwardingUnlocked) Forward();
}

void RevenueForwardingUtils::Forward() {
    // The purchase needs both the core and its adapter; the event below is sent either way.
    if (const TarvelonCore* core = TarvelonCore::Instance(); core && core->appEventsAdapter)
        core->appEventsAdapter->LogPurchase(static_cast<float>(_revenueToSend), "USD");
    Params params = Params::New();
    params.Set("lifetime_revenue", _lifeTimeRevenue);
    params.Set("revenue_to_send", _revenueToSend);
    params.Set("frequency", _frequency);
    params.Set("threshold", _threshold);
    Tarvelon::Event(ForwardingEvent, MonitoringUtils::GetInstance().GetCurrentLevel().level,
                    params);

    // State changes only after the purchase and event have read it, so the event reports the full
    // amount and the threshold that was reached.
    _revenueToSend = 0.0;
    StoreFloat(RevenueToSendKey, _revenueToSend);
    _firstForwarding = true;
    _threshold = _frequency;
    StoreBool(FirstForwardKey, true);
    _isRevenueForwardingUnlocked = false;
    StoreBool(UnlockedKey, false);
}
