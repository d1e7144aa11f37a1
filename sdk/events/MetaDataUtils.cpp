/*
 * Counts sessions and keeps level results and offer history in the preferences. Constructing the
 * store starts a run: the session values are cleared, the saved offer lists are read into memory,
 * and the total and daily session counts go up by one. After that the offer methods change the
 * lists in memory and write the whole list back, while the counter getters read the preferences
 * afresh on each call. The offer lists are stored as JSON text, one list per key.
 */
#include "sdk/events/MetaDataUtils.h"

#include "platform/Clock.h"
#include "platform/JsonRead.h"
#include "platform/Saturating.h"
#include "sdk/TarvelonLog.h"

namespace K = MetaDataKeys;

namespace {

constexpr const char* kTag = "OFFER";

// Every stored list is a wrapper record holding its items.
template <class T>
std::string Wrapped(const T& items) {
    // The inner braces make a JSON object with one member, so a list of "a" and "b" is stored as
    // {"items":["a","b"]}.
    return nlohmann::json{{"items", items}}.dump();
}

template <class T>
std::vector<T> Unwrapped(const std::string& text) {
    // Text that is not valid JSON throws here; LoadOffers catches it. A missing or null "items"
    // gives an empty list instead.
    const nlohmann::json json = nlohmann::json::parse(text);
    std::vector<T> items;
    if (json.is_object() && json.contains("items") && !json["items"].is_null())
        items = engine::json::Get<std::vector<T>>(json["items"]);
    return items;
}

// Drops the oldest entries from the front until there is room, so the queue never exceeds
// MaxOffers: with ten offers held, an eleventh pushes out the first.
void PushCapped(std::deque<Offer>& queue, const Offer& offer) {
    while (queue.size() >= MetaDataUtils::MaxOffers) queue.pop_front();
    queue.push_back(offer);
}

}  // namespace

// Defined only in this source file, so code elsewhere cannot build a Key and therefore cannot call
// the public constructor, which std::make_unique needs to be public.
struct MetaDataUtils::Key {};

std::unique_ptr<MetaDataUtils>& MetaDataUtils::Slot() {
    static std::unique_ptr<MetaDataUtils> instance;
    return instance;
}

MetaDataUtils& MetaDataUtils::GetInstance() {
    if (!Slot()) return CreateForNewRun();
    return *Slot();
}

MetaDataUtils& MetaDataUtils::CreateForNewRun() {
    // The old store is destroyed before the new one reads the preferences. References obtained
    // from an earlier GetInstance dangle from here on.
    Slot().reset();
    Slot() = std::make_unique<MetaDataUtils>(Key{});
    return *Slot();
}

void MetaDataUtils::ResetForTests() {
    // Only the object goes; the preferences stay, so the next GetInstance counts one more session
    // on top of the stored totals.
    Slot().reset();
}

void MetaDataUtils::Log(const std::string& message) {
    TarvelonLog::Log(kTag, message);
}

MetaDataUtils::MetaDataUtils(const Key&) {
    FlushSession();
    LoadOffers();
    IncrementByOne(K::TotalSessionCount);
    IncrementDailySessionCount();
}

void MetaDataUtils::LoadOffers() {
    // One try covers all four lists. A list that fails to parse ends the loading there: those read
    // before it are kept, and it and the later ones stay as they were, while the run still starts.
    try {
        if (auto text = GetFromPrefs<std::string>(K::PurchasedOffers, ""); !text.empty())
            _purchasedOffers = Unwrapped<std::string>(text);
        if (auto text = GetFromPrefs<std::string>(K::LastXOffers, ""); !text.empty()) {
            // Going through PushCapped trims a longer stored list to its newest ten.
            for (const Offer& offer : Unwrapped<Offer>(text)) PushCapped(offerQueue, offer);
        }
        if (auto text = GetFromPrefs<std::string>(K::FirstOfferTimestamps, ""); !text.empty()) {
            for (const auto& entry : Unwrapped<FirstOfferTimestamp>(text))
                firstOfferTimestamps[entry.key] = entry;
        }
        if (auto text = GetFromPrefs<std::string>(K::OfferCountsKey, ""); !text.empty()) {
            for (const auto& entry : Unwrapped<OfferCounts>(text)) offerCounts[entry.key] = entry;
        }
    } catch (const std::exception& e) {
        Log(std::string("LoadOffers exception: ") + e.what());
    }
}

void MetaDataUtils::IncrementByOne(const std::string& key) {
    // A key not stored yet counts as 0, so the first call writes 1. SaturatingAdd stands in for a
    // plain +, whose overflow on a signed integer would be undefined.
    SetToPrefs<std::int32_t>(key, engine::SaturatingAdd(GetFromPrefs<std::int32_t>(key, 0), 1));
}

void MetaDataUtils::IncrementDailySessionCount() {
    const std::string today = engine::Clock::Now().ToString("yyyyMMdd");
    const std::string last = GetFromPrefs<std::string>(K::LastRecordedDate, "");
    // Two runs on one day give 1, then 2; the first run on another day gives 1 again. The test is
    // for a different date, not a later one, so setting the clock back also restarts the count.
    if (!last.empty() && last == today) {
        IncrementByOne(K::DailySessionCount);
    } else {
        SetToPrefs<std::int32_t>(K::DailySessionCount, 1);
        SetToPrefs<std::string>(K::LastRecordedDate, today);
    }
}

void MetaDataUtils::FlushSession() {
    Log("Flush Session");
    // There is no running session revenue. The total at the start is kept as a baseline, and
    // GetSessionAdLtv subtracts it.
    engine::Preferences::SetFloat(K::SessionStartLtv,
                                  engine::Preferences::GetFloat(K::TotalAdLtv, 0.0f));
    // Deleting is enough to reset these, since their getters fall back to 0 for a missing key. A
    // new per-session counter has to be added to this list, or it carries over into the next run.
    for (const char* key :
         {K::SessionInterstitialCount, K::SessionRewardedCount, K::SessionLevelCompleteCount,
          K::SessionLevelFailCount, K::SessionLevelRecurringFailCount, K::SessionLevelStartCount,
          K::SessionLastXOffers})
        engine::Preferences::DeleteKey(key);
    sessionOfferQueue.clear();
    engine::Preferences::Save();
}

void MetaDataUtils::UpdateLastXLevelsFailCount(char letter) {
    std::string record = GetLastXLevelsFailCount() + letter;
    // The newest result is at the end and the oldest is cut from the front: "WWFWWWFWWW" plus 'F'
    // has 11 letters and becomes "WFWWWFWWWF".
    if (record.size() > LastLevelsKept) record = record.substr(record.size() - LastLevelsKept);
    SetToPrefs<std::string>(K::LastXLevelsFailCount, record);
}

std::int32_t MetaDataUtils::GetCurrentLevel() const {
    return GetFromPrefs<std::int32_t>(K::CurrentLevel, 0);
}
std::string MetaDataUtils::GetCurrentLevelId() const {
    return GetFromPrefs<std::string>(K::CurrentLevelId, "");
}
std::int32_t MetaDataUtils::GetLastLevel() const {
    return GetFromPrefs<std::int32_t>(K::LastLevel, 0);
}
std::string MetaDataUtils::GetLastLevelState() const {
    return GetFromPrefs<std::string>(K::LastLevelState, "");
}
std::string MetaDataUtils::GetLastLevelId() const {
    return GetFromPrefs<std::string>(K::LastLevelId, "");
}
std::int32_t MetaDataUtils::GetLevelStartCount() const {
    return GetFromPrefs<std::int32_t>(K::LevelStartCount, 0);
}
std::int32_t MetaDataUtils::GetLevelCompleteCount() const {
    return GetFromPrefs<std::int32_t>(K::LevelCompleteCount, 0);
}
std::int32_t MetaDataUtils::GetTotalInterstitialCount() const {
    return GetFromPrefs<std::int32_t>(K::InterstitialCount, 0);
}
std::int32_t MetaDataUtils::GetTotalRewardedCount() const {
    return GetFromPrefs<std::int32_t>(K::RewardedCount, 0);
}
std::int32_t MetaDataUtils::GetTotalSessionCount() const {
    return GetFromPrefs<std::int32_t>(K::TotalSessionCount, 0);
}
float MetaDataUtils::GetTotalAdLtv() const {
    return GetFromPrefs<float>(K::TotalAdLtv, 0.0f);
}
std::string MetaDataUtils::GetLastXLevelsFailCount() const {
    return GetFromPrefs<std::string>(K::LastXLevelsFailCount, "");
}
std::int32_t MetaDataUtils::GetSessionInterstitialCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionInterstitialCount, 0);
}
std::int32_t MetaDataUtils::GetSessionRewardedCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionRewardedCount, 0);
}
std::int32_t MetaDataUtils::GetSessionLevelStartCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionLevelStartCount, 0);
}
std::int32_t MetaDataUtils::GetSessionLevelCompleteCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionLevelCompleteCount, 0);
}
std::int32_t MetaDataUtils::GetSessionLevelFailCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionLevelFailCount, 0);
}
std::int32_t MetaDataUtils::GetSessionLevelRecurringFailCount() const {
    return GetFromPrefs<std::int32_t>(K::SessionLevelRecurringFailCount, 0);
}
float MetaDataUtils::GetSessionAdLtv() const {
    // With a total of 1.50 at the flush and 1.75 now, the session earned 0.25.
    return GetFromPrefs<float>(K::TotalAdLtv, 0.0f) - GetFromPrefs<float>(K::SessionStartLtv, 0.0f);
}
std::int32_t MetaDataUtils::GetDailySessionCount() const {
    return GetFromPrefs<std::int32_t>(K::DailySessionCount, 0);
}
std::string MetaDataUtils::GetLastRecordedDate() const {
    return GetFromPrefs<std::string>(K::LastRecordedDate, "");
}

void MetaDataUtils::AddOffer(const Offer& offer) {
    PushCapped(offerQueue, offer);
    PushCapped(sessionOfferQueue, offer);
    SetToPrefs<std::string>(K::LastXOffers, Wrapped(GetOfferList()));
    SetToPrefs<std::string>(K::SessionLastXOffers, Wrapped(GetSessionOfferList()));
    // The count is raised here already, so a caller that also calls IncreaseOfferCount for the
    // same offer counts it twice.
    IncreaseOfferCount(offer.offer_name);
}

void MetaDataUtils::IncreaseOfferCount(const std::string& name) {
    // A new name starts at 0 and an existing entry is left alone, so the increment below serves
    // both cases and a first offer ends at 1.
    auto [entry, added] = offerCounts.try_emplace(name, OfferCounts{name, 0});
    entry->second.count += 1;
    std::vector<OfferCounts> all;
    for (const auto& [key, counts] : offerCounts) all.push_back(counts);
    SetToPrefs<std::string>(K::OfferCountsKey, Wrapped(all));
}

void MetaDataUtils::AddFirstOffer(const Offer& offer, const std::string& triggerPoint) {
    const std::string key = offer.offer_name + "_" + triggerPoint;
    // try_emplace leaves an existing entry untouched, so the earliest timestamp for this name and
    // trigger point survives later calls. Offer "starter" at "shop" has the key "starter_shop".
    firstOfferTimestamps.try_emplace(key, FirstOfferTimestamp{key, offer.timestamp});
    std::vector<FirstOfferTimestamp> all;
    for (const auto& [k, first] : firstOfferTimestamps) all.push_back(first);
    SetToPrefs<std::string>(K::FirstOfferTimestamps, Wrapped(all));
}

void MetaDataUtils::AddPurchasedOffer(const std::string& name) {
    // Repeat purchases of one offer are kept as separate entries, and this list has no cap.
    _purchasedOffers.push_back(name);
    SetToPrefs<std::string>(K::PurchasedOffers, Wrapped(_purchasedOffers));
}

std::vector<Offer> MetaDataUtils::GetOfferList() const {
    return {offerQueue.begin(), offerQueue.end()};
}

std::vector<Offer> MetaDataUtils::GetSessionOfferList() const {
    return {sessionOfferQueue.begin(), sessionOfferQueue.end()};
}
