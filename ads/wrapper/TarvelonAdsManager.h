#pragma once

#include <map>
#include <string>

#include "platform/Component.h"
#include "sdk/ITarvelonAdapter.h"

// The SDK's ads adapter: how the SDK core reaches the ad wrapper.
class TarvelonAdsManager : public ITarvelonAdsAdapter {
public:
    std::string AdapterName() const override { return "TarvelonAdsManager"; }
    // Level events for the mediation SDK's own event tracking.
    void TrackEvent(const std::string& name,
                    const std::map<std::string, std::string>& values) override;
    // InitInternal of the wrapper with an empty key and debugging off.
    void StartAdManager() override;
};

// The ad wrapper's lifetime-revenue adapter.
class QuilloTarvelonManager : public IQuilloAdsTarvelonAdapter {
public:
    std::string AdapterName() const override { return "QuilloTarvelonManager"; }
    // Ad revenue of an impression, into the lifetime value.
    void LogLtv(double usdPrice, bool isCvServiceEnabled) override;
    // Purchase revenue, into the lifetime value.
    void LogIapLtv(double usdPrice) override;
};

// The adapters' loaders, components of the first scene: once the scene's
// objects exist (their Awake), each registers its adapter with the SDK core,
// or warns that the core is missing and registers nothing.
class TarvelonAdsLoad : public engine::Component {
public:
    static void Load();
    void Awake() override { Load(); }
};
class QuilloAdsLoad : public engine::Component {
public:
    static void Load();
    void Awake() override { Load(); }
};
