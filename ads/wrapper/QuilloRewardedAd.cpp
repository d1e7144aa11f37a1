/*
 * Tracks one rewarded ad from the player's tap to its outcome and reports the tap, a failed show
 * and a skip as placement events. The steps share one record: ShowTapped fills in the category,
 * source and item, VideoShown adds the mediation info, and later events carry them all. Each step
 * returns the record for chaining.
 */
#include "ads/wrapper/QuilloRewardedAd.h"

#include "ads/wrapper/Ilrd.h"
#include "platform/crypto/Crypto.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"

namespace {
constexpr const char* kTag = "QuilloRewardedAd";
}

QuilloRewardedAd QuilloRewardedAd::RefreshAd() {
    TarvelonLog::Log(kTag, "RefreshAd");
    QuilloRewardedAd ad;
    ad.adUuid = engine::Crypto::NewUlid();
    return ad;
}

std::string QuilloRewardedAd::ToString() const {
    return "_category: " + _category + ", _source: " + _source + ", _item: " + _item +
           ", adUuid: " + adUuid + ", _eventType: " + _eventType +
           ", _result: " + std::to_string(_result);
}

// Sends the record as it stands, so a step must set its event type and result before calling this.
void QuilloRewardedAd::FireEvent() const {
    Tarvelon::RewardedEvent(_eventType, CurrentAdLevel(), _category, _source, _item, adUuid,
                            _result, mediation_info);
}

// The result is not touched, so a tap on a new record is sent with the Fresh value and without
// mediation info.
QuilloRewardedAd& QuilloRewardedAd::ShowTapped(RewardedAdCategory category, RewardedAdSource source,
                                               const std::string& item) {
    _eventType = TappedEvent;
    _category = ToText(category);
    _source = ToText(source);
    _item = item;
    TarvelonLog::Log(kTag, "ShowTapped " + ToString());
    FireEvent();
    return *this;
}

QuilloRewardedAd& QuilloRewardedAd::VideoFailedToPlay() {
    _result = PlacementResult::ShowFailed;
    _eventType = ShowFailedEvent;
    TarvelonLog::Log(kTag, "VideoFailedToPlay " + ToString());
    FireEvent();
    return *this;
}

// A skipped video still counts as Success in _result; only the event type tells the skip apart.
QuilloRewardedAd& QuilloRewardedAd::VideoSkipped() {
    _result = PlacementResult::Success;
    _eventType = SkippedEvent;
    TarvelonLog::Log(kTag, "VideoSkipped " + ToString());
    FireEvent();
    return *this;
}

// Nothing is sent here, but the mediation info stored now goes out with a later VideoSkipped or
// VideoFailedToPlay.
QuilloRewardedAd& QuilloRewardedAd::VideoShown(const Ilrd& record) {
    _result = PlacementResult::Success;
    _eventType = TappedEvent;
    mediation_info = MediationInfoOf(record);
    TarvelonLog::Log(kTag, "VideoShown " + ToString());
    return *this;
}

QuilloRewardedAd& QuilloRewardedAd::Impression() {
    _result = PlacementResult::Success;
    _eventType = ImpressionEvent;
    TarvelonLog::Log(kTag, "Impression " + ToString());
    return *this;
}
