#pragma once

#include <string>

#include "ads/wrapper/AdPlacementTypes.h"

struct Ilrd;

// Where the current rewarded ad was asked for and what became of it, with
// the ad's unique id. Some changes are sent as placement events.
class QuilloRewardedAd {
public:
    std::string _category;
    std::string _source;
    std::string _item;
    std::string adUuid;
    std::string mediation_info;
    std::string _eventType;
    int _result = PlacementResult::Fresh;

    static constexpr const char* TappedEvent = "ad_placement_rewarded_ad_tapped";
    static constexpr const char* ShowFailedEvent = "ad_placement_rewarded_ad_show_failed";
    static constexpr const char* SkippedEvent = "ad_placement_rewarded_ad_skipped";
    static constexpr const char* ImpressionEvent = "ad_placement_rewarded_ad_impression";

    // A new record: result -1 and a new ULID.
    static QuilloRewardedAd RefreshAd();
    // Sent.
    QuilloRewardedAd& ShowTapped(RewardedAdCategory category, RewardedAdSource source,
                                 const std::string& item);
    QuilloRewardedAd& VideoFailedToPlay();
    QuilloRewardedAd& VideoSkipped();
    // State only.
    QuilloRewardedAd& VideoShown(const Ilrd& record);
    QuilloRewardedAd& Impression();

    // "_category: ..., _source: ..., _item: ..., adUuid: ..., _eventType: ..., _result: ..."
    std::string ToString() const;

private:
    void FireEvent() const;
};
