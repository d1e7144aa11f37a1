/*
 * Fills OfferAssetManager's shared store with cached images, product ids, localized prices and the
 * current offer, all fetched through coroutines on the SDK core. RetrieveOfferAssetUrls asks for
 * the asset list, and OnAssetUrls then downloads missing images, collects product ids and prunes
 * old files. ReceiveLocalizedPrice adds prices from the host, and OfferGenerateRequest later
 * fetches one offer for the caller and the offer screen. Asset and product readiness are two
 * separate flags, and each change is announced with both values.
 */
#include "sdk/store/TarvelonLiveOpsManager.h"

#include <exception>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonData.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/store/OfferAssetManager.h"
#include "sdk/store/OfferMetaData.h"
#include "sdk/store/OfferUIManager.h"

namespace {

constexpr const char* kOfferUiTag = "OFFERUI";
constexpr const char* kReadyTag = "OFFEUI";
// The request timeout for an offer; 3.0 is the fallback when remote config has no value.
constexpr RemoteConfigKey<float> kOfferTimeout{"offer_time_out", 3.0f};

// Serializes the record as it stands, so the caller fills its base fields first, as
// RetrieveOfferAssetUrls does. Without a core the session is 0.
std::string Wrapped(const BaseData& record) {
    TarvelonCore* core = TarvelonCore::Instance();
    const std::int64_t session = core ? core->GetCurrentSession().start_time : 0;
    return TarvelonData::Wrap(record.ToJsonString(), session).ToJsonString();
}

// Keeps empty parts: "a;b;" gives "a", "b" and "", and an empty text gives one empty part. Callers
// therefore have to skip blanks themselves.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // At the last part `at` is npos, and the huge count that results is cut by substr to the
        // rest of the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

void TarvelonLiveOpsManager::RetrieveOfferAssetUrls() {
    TarvelonLog::Log(Tag, "RetrieveOfferAssetUrls is Called");
    if (!ReadRemote(SdkRemoteKeys::LiveOpsToolEnabled)) return;
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    BaseData envelope;
    envelope.FillBaseData(core->GetCurrentSession().start_time);
    GenericNetworkManager<OfferUiUrls> manager;
    core->StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::LiveOpsUrl(AssetsPath), Wrapped(envelope),
        [this](const GenericResponse<OfferUiUrls>& answer) {
            // An answer without data is handled as an empty record, so the readiness steps still
            // run.
            OnAssetUrls(answer.data.value_or(OfferUiUrls{}));
        },
        [](const std::string& error) {
            TarvelonLog::LogError(kOfferUiTag, "Could not retrieve URL's: " + error);
        }));
}

void TarvelonLiveOpsManager::OnAssetUrls(const OfferUiUrls& urls) {
    OfferAssetManager& assets = OfferAssetManager::GetInstance();
    for (const std::string& url : urls.image_urls) {
        // A file already in the cache is usable at once; the others join offerUrls only when their
        // download has been stored.
        if (Utils::IsFileExistsInSubdirectory(Utils::GetFileNameFromUrl(url)))
            assets.offerUrls.push_back(url);
        else
            StartDownload(url);
    }
    // Started after the loop, so that the counter already includes this list's downloads when the
    // waiting begins.
    if (TarvelonCore* core = TarvelonCore::Instance())
        core->StartCoroutine(WaitForDownloadsRoutine());

    assets.purchaseOptions = urls.purchase_options;
    // Rebuilt from scratch, so product ids of an earlier list do not linger. Only iap options with
    // a non-empty value get in; other known types are kept in purchaseOptions alone.
    assets.iapNames.clear();
    for (const PurchaseOption& option : urls.purchase_options) {
        const PurchaseType type = option.typeEnum();
        if (type == PurchaseType::unknown)
            TarvelonLog::LogError(Tag, "Purchase option type not defined.");
        else if (type == PurchaseType::iap && option.value.empty())
            TarvelonLog::LogError(Tag, "Missing product id.");
        else if (type == PurchaseType::iap)
            assets.iapNames.push_back(option.value);
    }
    isOfferProductsReady = true;
    Tarvelon::TriggerLiveOpsReady(isOfferAssetsReady, isOfferProductsReady);
    PruneCache(urls);
}

void TarvelonLiveOpsManager::StartDownload(const std::string& url) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    // Counted before the coroutine starts, and given back in both the success and the error
    // handler. A path that forgot to do so would keep WaitForDownloadsRoutine waiting forever.
    ++*_activeDownloads;
    std::shared_ptr<int> active = _activeDownloads;
    core->StartCoroutine(GenericNetworkManager<nlohmann::json>::DownloadTexture(
        url,
        [url, active](const engine::WebTexture&, const std::string& bytes) {
            // Given back before the save is tried, so a file that cannot be stored still counts as
            // finished and does not block readiness.
            --*active;
            if (!Utils::SaveImageToFileInSubdirectory(Utils::GetFileNameFromUrl(url), bytes)) {
                TarvelonLog::LogError(kOfferUiTag, "Could not download texture: not stored");
                return;
            }
            // Added only after the file is written, so a listed url has its image in the cache.
            OfferAssetManager::GetInstance().offerUrls.push_back(url);
            TarvelonLog::Log(kOfferUiTag, "Downloaded: " + url);
        },
        [active](const std::string& error) {
            --*active;
            TarvelonLog::LogError(kOfferUiTag, "Could not download texture: " + error);
        }));
}

engine::Routine TarvelonLiveOpsManager::WaitForDownloadsRoutine() {
    // A copy of the shared counter, which keeps it alive across the suspensions below. Ready means
    // that no download is running, not that each one succeeded.
    const std::shared_ptr<int> active = _activeDownloads;
    while (*active > 0) co_await engine::NextFrame();
    isOfferAssetsReady = true;
    TarvelonLog::Log(kReadyTag, "Offer assets ready.");
    Tarvelon::TriggerLiveOpsReady(isOfferAssetsReady, isOfferProductsReady);
}

// Removes cached files that the current list no longer names. Files are matched by the name taken
// from the url, so downloads still running are covered by `keep` as well.
void TarvelonLiveOpsManager::PruneCache(const OfferUiUrls& urls) const {
    std::set<std::string> keep;
    for (const auto* list : {&urls.image_urls, &urls.anim_urls})
        for (const std::string& url : *list) keep.insert(Utils::GetFileNameFromUrl(url));
    std::error_code ec;
    const std::filesystem::path folder = Utils::GetSubdirectoryPath();
    // Collected first and removed afterwards, because changing a folder while iterating over it
    // gives unspecified results. If the folder cannot be opened, the iteration is empty and
    // nothing is removed.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !keep.count(entry.path().filename().string()))
            stale.push_back(entry.path());
    for (const auto& path : stale) std::filesystem::remove(path, ec);
}

void TarvelonLiveOpsManager::DeleteAllAssets() {
    std::error_code ec;
    const std::filesystem::path folder = Utils::GetSubdirectoryPath();
    if (!std::filesystem::is_directory(folder, ec)) {
        TarvelonLog::Log(kOfferUiTag, "Subdirectory not found.");
        return;
    }
    // Removes subfolders too, but leaves the cache folder itself in place.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    TarvelonLog::Log(kOfferUiTag, "All assets deleted.");
}

// Expects entries of exactly four ':' parts, separated by ';'. For example "gems:A:B:C;" stores "A
// B C" under "gems", and the blank after the last ';' is skipped. An entry with an extra ':' has
// five parts and is ignored.
void TarvelonLiveOpsManager::ReceiveLocalizedPrice(const std::string& concatenatedPrices) {
    OfferAssetManager& assets = OfferAssetManager::GetInstance();
    for (const std::string& entry : Split(concatenatedPrices, ';')) {
        if (entry.empty()) continue;
        const std::vector<std::string> parts = Split(entry, ':');
        if (parts.size() != 4) continue;
        TarvelonLog::Log(
            Tag, "OFFER PRICE for " + parts[0] + ": " + parts[1] + " " + parts[2] + " " + parts[3]);
        // A later price of the same product replaces the earlier one.
        assets.localPricingCache[parts[0]] = parts[1] + " " + parts[2] + " " + parts[3];
    }
    TarvelonLog::Log(kReadyTag, "Offer products ready.");
    isOfferProductsReady = true;
    Tarvelon::TriggerLiveOpsReady(isOfferAssetsReady, isOfferProductsReady);
}

// The callback gets null when there is no core, the request fails, or the answer is empty or
// unreadable. Otherwise it gets a pointer to a local object that is valid only during the call, so
// the receiver must copy what it wants to keep.
void TarvelonLiveOpsManager::OfferGenerateRequest(const OfferMetaData& offerMetaData,
                                                  std::function<void(const OfferData*)> callback) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) {
        if (callback) callback(nullptr);
        return;
    }
    OfferAssetManager::GetInstance().offerMetaData = offerMetaData;
    const OfferMetaDataRequest request = BuildOfferRequest(offerMetaData);
    GenericNetworkManager<Offer> manager;
    core->StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::LiveOpsUrl(OffersPath), Wrapped(request),
        [callback](const GenericResponse<Offer>& answer) {
            if (!answer.data) {
                if (callback) callback(nullptr);
                return;
            }
            OfferAssetManager& assets = OfferAssetManager::GetInstance();
            OfferData offer;
            try {
                // The conversion may throw. It runs before anything is stored, so an unreadable
                // offer leaves the previous response in place.
                offer = OfferData::FromOffer(*answer.data);
            } catch (const std::exception& e) {
                TarvelonLog::LogError(kOfferUiTag, std::string("Unreadable offer: ") + e.what());
                if (callback) callback(nullptr);
                return;
            }
            // Stored before the callback, so that a callback reporting the offer as shown finds it
            // through GetCurrentOfferResponse.
            assets.currentOfferResponse = *answer.data;
            if (callback) callback(&offer);
            // An offer that is not to be shown still reaches the callback, but it leaves
            // currentOffer and the UI data unchanged and opens no screen.
            if (!offer.Show) return;
            assets.currentOffer = offer;
            assets.offerUIData = offer.OfferUIData;
            for (const TemplateField& field : offer.TemplateFields)
                assets.templateFieldsCache[offer.OfferName + "_" + field.name] = field.value;
            TarvelonCore* live = TarvelonCore::Instance();
            if (!live) return;
            // The UI manager is added once to the core's object and reused for later offers. It
            // has to exist before the event below is raised.
            if (!live->gameObject->GetComponent<OfferUIManager>()) {
                if (live->gameObject->AddComponent<OfferUIManager>())
                    TarvelonLog::Log(kOfferUiTag, "OfferUIManager added.");
                else
                    TarvelonLog::LogError(kOfferUiTag, "Could not add OfferUIManager.");
            }
            live->TriggerOnOfferUIFetched();
        },
        [callback](const std::string&) {
            if (callback) callback(nullptr);
        },
        static_cast<double>(ReadRemote(kOfferTimeout))));
}

// Null until a first readable offer has arrived. The pointer leads into the shared store, so a
// later answer changes what it shows.
const Offer* TarvelonLiveOpsManager::GetCurrentOfferResponse() const {
    const auto& response = OfferAssetManager::GetInstance().currentOfferResponse;
    return response ? &*response : nullptr;
}
