#pragma once

#include <string>

// The ad wrapper's built-in ids, build settings read once from
// assets/ad_settings.json (members missing there stay empty). The shipped
// file fills only the mediation SDK key and the three single-unit ids per
// platform: every tier, test, post-bid and header-bidding id is empty, so
// those flows never run in this game. Tests replace the whole set.
struct QuilloAdIds {
    std::string AppKey;  // 86 characters of letters, digits, "-" and "_"
    // 16 lower-case hexadecimal characters each.
    std::string BannerAdUnitAndroid;
    std::string InterstitialAdUnitAndroid;
    std::string RewardedAdUnitAndroid;
    std::string BannerAdUnitIos;
    std::string InterstitialAdUnitIos;
    std::string RewardedAdUnitIos;

    std::string InterstitialHighAdUnitAndroid;
    std::string InterstitialMidAdUnitAndroid;
    std::string InterstitialNormalAdUnitAndroid;
    std::string RewardedHighAdUnitAndroid;
    std::string RewardedMidAdUnitAndroid;
    std::string RewardedNormalAdUnitAndroid;
    std::string TestInterstitialHighAdUnitAndroid;
    std::string TestInterstitialMidAdUnitAndroid;
    std::string TestInterstitialNormalAdUnitAndroid;
    std::string TestRewardedHighAdUnitAndroid;
    std::string TestRewardedMidAdUnitAndroid;
    std::string TestRewardedNormalAdUnitAndroid;
    std::string PostbidInterstitialAndroidAdunitA;
    std::string PostbidInterstitialAndroidAdunitB;
    std::string PostbidInterstitialAndroidAdunitC;
    std::string PostbidRewardedAndroidAdunitA;
    std::string PostbidRewardedAndroidAdunitB;
    std::string PostbidRewardedAndroidAdunitC;
    std::string PreBidAppIdAndroid;
    std::string PreBidBannerSlotIdAndroid;
    std::string PreBidInterstitialVideoSlotIdAndroid;
    std::string PreBidRewardedVideoSlotIdAndroid;

    static constexpr const char* FileName = "ad_settings.json";

    // Read on first use; a missing or damaged file is logged once and gives empty ids.
    static const QuilloAdIds& Get();
    static void Set(QuilloAdIds ids);
    // Back to "not read yet".
    static void Reset();
};
