/*
 * Tracks one interstitial from the show request to its end and reports some of the steps as
 * placement events. Each step updates the record, logs it and returns the record itself so that
 * calls can be chained. The sending steps pass the whole record through FireEvent, so an event
 * also carries the source, id and mediation info that earlier steps left there.
 */
#include "ads/wrapper/QuilloInterstitialAd.h"

#include "ads/wrapper/Ilrd.h"
#include "platform/crypto/Crypto.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"

namespace {
constexpr const char* kTag = "QuilloInterstitialAd";
}

// The new record starts with empty texts, so nothing from the previous ad leaks into its events.
QuilloInterstitialAd QuilloInterstitialAd::RefreshAd() {
    TarvelonLog::Log(kTag, "RefreshAd");
    QuilloInterstitialAd ad;
    ad.adUuid = engine::Crypto::NewUlid();
    return ad;
}

std::string QuilloInterstitialAd::ToString() const {
    return "_source: " + _source + ", adUuid: " + adUuid + ", _eventType: " + _eventType +
           ", _result: " + std::to_string(_result);
}

// The level is read at the moment of sending, not when the record was made.
void QuilloInterstitialAd::FireEvent() const {
    Tarvelon::InterstitialEvent(_eventType, CurrentAdLevel(), _source, adUuid, _result,
                                mediation_info);
}

// Leaves _result alone, so on a new record the event goes out with the Fresh value.
QuilloInterstitialAd& QuilloInterstitialAd::ShowCalled(InterstitialAdSource source) {
    _eventType = ShowCalledEvent;
    _source = ToText(source);
    TarvelonLog::Log(kTag, "ShowCalled " + ToString());
    FireEvent();
    return *this;
}

QuilloInterstitialAd& QuilloInterstitialAd::VideoFailedToPlay() {
    _result = PlacementResult::ShowFailed;
    _eventType = ShowFailedEvent;
    TarvelonLog::Log(kTag, "VideoFailedToPlay " + ToString());
    FireEvent();
    return *this;
}

// Changes only the result; the event type stays that of the previous step.
QuilloInterstitialAd& QuilloInterstitialAd::VideoFailedToLoad() {
    _result = PlacementResult::LoadFailed;
    TarvelonLog::Log(kTag, "VideoFailedToPlay " + ToString());
    return *this;
}

QuilloInterstitialAd& QuilloInterstitialAd::VideoShown() {
    _result = PlacementResult::Success;
    _eventType = ShowCalledEvent;
    TarvelonLog::Log(kTag, "VideoShown " + ToString());
    return *this;
}

QuilloInterstitialAd& QuilloInterstitialAd::VideoClosed() {
    _result = PlacementResult::Success;
    _eventType = ClosedEvent;
    TarvelonLog::Log(kTag, "VideoClosed " + ToString());
    FireEvent();
    return *this;
}

QuilloInterstitialAd& QuilloInterstitialAd::Impression() {
    _result = PlacementResult::Success;
    _eventType = ImpressionEvent;
    TarvelonLog::Log(kTag, "Impression " + ToString());
    return *this;
}

// Events sent before this call carry the mediation info the record already had, which is empty on
// a new record.
QuilloInterstitialAd& QuilloInterstitialAd::VideoAdReady(const Ilrd& record) {
    mediation_info = MediationInfoOf(record);
    TarvelonLog::Log(kTag, "VideoFailedToPlay " + ToString());
    return *this;
}
