#pragma once

#include <string>

#include "ads/wrapper/AdPlacementTypes.h"

struct Ilrd;

// Where the current interstitial was asked for and what became of it, with
// the ad's unique id. Some changes are sent as placement events.
class QuilloInterstitialAd {
public:
    std::string _source;
    std::string adUuid;
    std::string mediation_info;
    std::string _eventType;
    int _result = PlacementResult::Fresh;

    static constexpr const char* ShowCalledEvent = "ad_placement_interstitial_ad_show_called";
    static constexpr const char* ShowFailedEvent = "ad_placement_interstitial_ad_show_failed";
    static constexpr const char* ClosedEvent = "ad_placement_interstitial_ad_closed";
    static constexpr const char* ImpressionEvent = "ad_placement_interstitial_ad_impression";

    // A new record: result -1 and a new ULID.
    static QuilloInterstitialAd RefreshAd();
    // Sent.
    QuilloInterstitialAd& ShowCalled(InterstitialAdSource source);
    QuilloInterstitialAd& VideoFailedToPlay();
    QuilloInterstitialAd& VideoClosed();
    // State only.
    QuilloInterstitialAd& VideoFailedToLoad();
    QuilloInterstitialAd& VideoShown();
    QuilloInterstitialAd& Impression();
    QuilloInterstitialAd& VideoAdReady(const Ilrd& record);

    // "_source: ..., adUuid: ..., _eventType: ..., _result: ..."
    std::string ToString() const;

private:
    void FireEvent() const;
};
