#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Routine.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/store/OfferRecords.h"

// The live-ops adapter: pre-loads the offers' images into the "OfferAssets"
// cache (only while remote "live_ops_tool_enabled" is on), learns the
// localized store prices, asks the service for an offer at a trigger point
// and has OfferUIManager build its screen. Routines run on the SDK core.
// Main thread.
class TarvelonLiveOpsManager : public ILiveOpsTarvelonAdapter {
public:
    static constexpr const char* Tag = "LIVEOPS-TARVELON";
    static constexpr const char* AssetsPath = "/api/v2/offers/assets";
    static constexpr const char* OffersPath = "/api/v2/offers";

    std::string AdapterName() const override { return "TarvelonLiveOpsManager"; }
    void RetrieveOfferAssetUrls() override;
    void OfferGenerateRequest(const OfferMetaData& offerMetaData,
                              std::function<void(const OfferData*)> callback) override;
    void ReceiveLocalizedPrice(const std::string& concatenatedPrices) override;
    const Offer* GetCurrentOfferResponse() const override;

    // Empties the cache folder.
    static void DeleteAllAssets();

    bool isOfferAssetsReady = false;
    bool isOfferProductsReady = false;

private:
    void OnAssetUrls(const OfferUiUrls& urls);
    void StartDownload(const std::string& url);
    engine::Routine WaitForDownloadsRoutine();
    void PruneCache(const OfferUiUrls& urls) const;

    // Downloads still running; shared with their routines, which may outlive
    // the adapter's interest in them.
    std::shared_ptr<int> _activeDownloads = std::make_shared<int>(0);
};
