/*
 * Supplies one shared set of ad ids, parsed from a JSON settings file the first time it is asked
 * for. Get fills the shared optional through Read and then hands out a reference to the same
 * object. A set given through Set before that first Get keeps the file from being read at all.
 */
#include "ads/wrapper/QuilloAdIds.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"
#include "platform/Log.h"

// Members absent from the JSON take their value from a default-built struct. A new member of the
// struct must be added to this list too, or the file cannot fill it.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(
    QuilloAdIds, AppKey, BannerAdUnitAndroid, InterstitialAdUnitAndroid, RewardedAdUnitAndroid,
    BannerAdUnitIos, InterstitialAdUnitIos, RewardedAdUnitIos, InterstitialHighAdUnitAndroid,
    InterstitialMidAdUnitAndroid, InterstitialNormalAdUnitAndroid, RewardedHighAdUnitAndroid,
    RewardedMidAdUnitAndroid, RewardedNormalAdUnitAndroid, TestInterstitialHighAdUnitAndroid,
    TestInterstitialMidAdUnitAndroid, TestInterstitialNormalAdUnitAndroid,
    TestRewardedHighAdUnitAndroid, TestRewardedMidAdUnitAndroid, TestRewardedNormalAdUnitAndroid,
    PostbidInterstitialAndroidAdunitA, PostbidInterstitialAndroidAdunitB,
    PostbidInterstitialAndroidAdunitC, PostbidRewardedAndroidAdunitA, PostbidRewardedAndroidAdunitB,
    PostbidRewardedAndroidAdunitC, PreBidAppIdAndroid, PreBidBannerSlotIdAndroid,
    PreBidInterstitialVideoSlotIdAndroid, PreBidRewardedVideoSlotIdAndroid)

namespace {

std::optional<QuilloAdIds>& Loaded() {
    static std::optional<QuilloAdIds> ids;
    return ids;
}

QuilloAdIds Read() {
    const std::string path = ScriptableBase::AssetsFolder() + "/" + QuilloAdIds::FileName;
    std::ifstream in(path);
    if (!in) {
        engine::Log::Warning("Ad ids file " + path + " is missing; ads run without unit ids");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // Covers both malformed JSON and a member of the wrong type, such as a number where text is
    // expected. Either one discards the whole file, not just that member.
    try {
        return nlohmann::json::parse(text.str()).get<QuilloAdIds>();
    } catch (const std::exception& e) {
        engine::Log::Error("Ad ids file " + path + " is damaged: " + e.what());
        return {};
    }
}

}  // namespace

const QuilloAdIds& QuilloAdIds::Get() {
    if (!Loaded()) Loaded() = Read();
    return *Loaded();
}

void QuilloAdIds::Set(QuilloAdIds ids) {
    Loaded() = std::move(ids);
}

// Destroys the stored set, so references obtained from Get must not be used afterwards.
void QuilloAdIds::Reset() {
    Loaded().reset();
}
