/*
 * Connects the SDK core with the ad code: adapter calls are forwarded to the mediation SDK, the ad
 * wrapper or the lifetime-value manager, and two loaders register the adapters with the core. The
 * adapters add no fields of their own; each call looks its target up afresh. A loader needs
 * TarvelonCore to exist already, because it tries once and does not wait for it.
 */
#include "ads/wrapper/TarvelonAdsManager.h"

#include <memory>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Log.h"
#include "platform/ads/MediationSdk.h"
#include "sdk/TarvelonCore.h"
#include "sdk/events/LtvManager.h"

void TarvelonAdsManager::TrackEvent(const std::string& name,
                                    const std::map<std::string, std::string>& values) {
    engine::MediationSdk::Current().TrackEvent(name, values);
}

void TarvelonAdsManager::StartAdManager() {
    QLAdvertisementManager::Instance()->InitInternal("", false);
}

void QuilloTarvelonManager::LogLtv(double usdPrice, bool /*isCvServiceEnabled*/) {
    // Narrowing to float keeps about seven significant digits of the price.
    LtvManager::GetInstance().UpdateRevenue(static_cast<float>(usdPrice));
}

void QuilloTarvelonManager::LogIapLtv(double usdPrice) {
    LtvManager::GetInstance().UpdateIAPRevenue(static_cast<float>(usdPrice));
}

void TarvelonAdsLoad::Load() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        engine::Log::Warning(
            "Tarvelon-Ads failed to load due to uninitialized TarvelonCore. Check scene loading "
            "order.");
        return;
    }
    core->AddAdapters(std::make_shared<TarvelonAdsManager>());
}

void QuilloAdsLoad::Load() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        engine::Log::Warning(
            "QuilloAds failed to load due to uninitialized TarvelonCore. Check scene loading "
            "order.");
        return;
    }
    core->AddAdapters(std::make_shared<QuilloTarvelonManager>());
}
