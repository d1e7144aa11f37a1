/*
 * Remembers what recently shown ads earned and hands those values to ad records and to an average.
 * Recording appends to a list in memory, trims it and rewrites the file with both lists. LoadOnce
 * should therefore run before the first recording, or the saved history is overwritten. Readers
 * see only the newest values, as many as the remote window size allows at that moment.
 */
#include "ads/wrapper/RecentShownEcpms.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/Ilrd.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace {

constexpr const char* kTag = "QLADS-EVENTS";
constexpr double kMaxEcpm = 10000.0;

// Erases from the front, where the oldest values are: 22 values trimmed to 20 lose the first two.
void TrimTo(std::vector<double>& list, std::size_t size) {
    if (list.size() > size) list.erase(list.begin(), list.end() - static_cast<long>(size));
}

// A missing or null list counts as empty, and single bad entries are dropped silently. A list of
// any other type throws, which makes LoadOnce reject the whole file.
std::vector<double> ValidValues(const nlohmann::json& snapshot, const char* name) {
    std::vector<double> values;
    auto it = snapshot.find(name);
    if (it == snapshot.end() || it->is_null()) return values;
    if (!it->is_array()) throw std::runtime_error(std::string(name) + " is not a list");
    for (const auto& value : *it)
        if (value.is_number() && RecentShownEcpms::IsValid(value.get<double>()))
            values.push_back(value.get<double>());
    return values;
}

}  // namespace

bool RecentShownEcpms::IsValid(double ecpm) {
    return std::isfinite(ecpm) && ecpm > 0.0 && ecpm <= kMaxEcpm;
}

// A remote 0 gives 1 and a remote 50 gives 20, so the window is never empty by configuration.
int RecentShownEcpms::WindowSize() {
    return std::clamp(ReadRemote(AdRemoteKeys::RecentShownEcpmCount), 1, MaxWindow);
}

std::vector<double> RecentShownEcpms::Window(const std::vector<double>& list) {
    const std::size_t size = static_cast<std::size_t>(WindowSize());
    if (list.size() <= size) return list;
    return {list.end() - static_cast<long>(size), list.end()};
}

void RecentShownEcpms::LoadOnce() {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is not tried again in this run.
    loaded_ = true;
    const auto text = Utils::ReadFromFile(AdWrittenNames::RecentShownEcpmsFile);
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) return;
    try {
        const nlohmann::json snapshot = nlohmann::json::parse(*text);
        if (!snapshot.is_object()) throw std::runtime_error("not a JSON object");
        // Both lists are parsed before either is stored, so a throw leaves the lists in memory as
        // they were.
        std::vector<double> interstitial = ValidValues(snapshot, "interstitialEcpms");
        std::vector<double> rewarded = ValidValues(snapshot, "rewardedEcpms");
        if (interstitial_.empty()) interstitial_ = std::move(interstitial);
        if (rewarded_.empty()) rewarded_ = std::move(rewarded);
        // Cut to the maximum and not to the current window, so a remote count raised before the
        // next recording can still use the older values.
        TrimTo(interstitial_, MaxWindow);
        TrimTo(rewarded_, MaxWindow);
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag,
                              std::string("Failed to load persisted recent ecpms: ") + e.what());
        Utils::DeleteFile(AdWrittenNames::RecentShownEcpmsFile);
    }
}

void RecentShownEcpms::Record(std::vector<double>& list, double ecpm) {
    if (!IsValid(ecpm)) return;
    list.push_back(ecpm);
    // Values beyond the current window are lost for good. With 20 stored and a window of 5, one
    // new value makes 21 and the cut keeps the last 5.
    TrimTo(list, static_cast<std::size_t>(WindowSize()));
    Persist();
}

void RecentShownEcpms::Persist() const {
    const nlohmann::ordered_json snapshot = {{"interstitialEcpms", interstitial_},
                                             {"rewardedEcpms", rewarded_}};
    if (!Utils::SaveToFile(AdWrittenNames::RecentShownEcpmsFile, snapshot.dump()))
        TarvelonLog::LogError(kTag,
                              "Failed to persist recent ecpms: the file could not be written");
}

// An empty list leaves the record's field untouched instead of storing an empty list there.
void RecentShownEcpms::AttachTo(Ilrd& record) const {
    if (auto window = Window(interstitial_); !window.empty())
        record.recentInterstitialEcpms = std::move(window);
    if (auto window = Window(rewarded_); !window.empty())
        record.recentRewardedEcpms = std::move(window);
}

double RecentShownEcpms::RecentRewardedAverage() const {
    const std::vector<double> window = Window(rewarded_);
    if (window.empty()) return 0.0;
    // The 0.0 start value makes the sum a double; an integer 0 would cut off the fractions at each
    // step.
    return std::accumulate(window.begin(), window.end(), 0.0) / static_cast<double>(window.size());
}
