/*
 * Plays an ad-mediation SDK without a network: each callback is raised from an action in a queue
 * sorted by due time, which a frame system drains through Tick. Load, Show and LoadBanner draw
 * their random outcomes at the call and capture them in the actions they schedule, so one seed and
 * the same calls give the same run. A full-screen unit goes from Idle through Loading, Ready and
 * Showing back to Idle, while the banner reloads itself until it is destroyed or replaced. The
 * slot at the end makes a default simulator when it is empty.
 */
#include "platform/ads/SimulatedMediationSdk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace {

// Live simulators, ticked by the frame loop of whichever engine runs.
std::vector<SimulatedMediationSdk*>& Live() {
    // A function-local static is built on first use, so a simulator constructed during static
    // initialization finds the list ready.
    static std::vector<SimulatedMediationSdk*> live;
    return live;
}

class SimulatorPump : public System {
public:
    void Update() override {
        // A callback may replace the slot's simulator; tick a snapshot. The
        // scratch is taken, not borrowed, in case a callback steps a frame.
        std::vector<SimulatedMediationSdk*> live;
        live.swap(scratch_);
        live.assign(Live().begin(), Live().end());
        // A callback earlier in this pass may have destroyed a simulator of the snapshot, so the
        // pointer is looked up in Live() before it is used.
        for (SimulatedMediationSdk* sdk : live)
            if (std::find(Live().begin(), Live().end(), sdk) != Live().end()) sdk->Tick();
        live.clear();
        // A frame stepped from a callback may have left its own buffer in scratch_; the larger of
        // the two is kept.
        if (live.capacity() > scratch_.capacity()) scratch_.swap(live);
    }

private:
    std::vector<SimulatedMediationSdk*> scratch_;  // kept for its capacity
};

// Codes the simulated errors carry: a load without fill, a show of a unit that is not Ready, and a
// ready ad whose display was drawn to fail.
constexpr int kNoFillCode = 204;
constexpr int kNotReadyCode = -24;
constexpr int kDisplayFailedCode = -23;

// A missing section leaves the format alone and a missing field keeps its value, since each
// default given to value() is the field itself. A value of the wrong type throws, and Parse turns
// that into its error text.
void ReadFormat(const nlohmann::json& json, const char* name, SimulatedAdFormat& format) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (!it->is_object()) throw std::runtime_error(std::string(name) + " is not an object");
    const nlohmann::json& f = *it;
    format.fillRate = f.value("fillRate", format.fillRate);
    format.ecpmMin = f.value("ecpmMin", format.ecpmMin);
    format.ecpmMax = f.value("ecpmMax", format.ecpmMax);
    format.loadSecondsMin = f.value("loadSecondsMin", format.loadSecondsMin);
    format.loadSecondsMax = f.value("loadSecondsMax", format.loadSecondsMax);
    format.showSecondsMin = f.value("showSecondsMin", format.showSecondsMin);
    format.showSecondsMax = f.value("showSecondsMax", format.showSecondsMax);
}

// The finite test comes first because NaN would pass through clamp unchanged. Infinity gives 0
// rather than 1, while 1.7 gives 1.
double Rate(double rate) {
    return std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 0.0;
}

double NonNegative(double value) {
    return std::isfinite(value) ? std::max(value, 0.0) : 0.0;
}

// Both ends are made finite before they are compared: 5 and 2 become 2 and 5, and 3 and -1 become
// 0 and 3.
void Order(double& min, double& max) {
    min = NonNegative(min);
    max = NonNegative(max);
    if (max < min) std::swap(min, max);
}

void Tidy(SimulatedAdFormat& f) {
    f.fillRate = Rate(f.fillRate);
    Order(f.ecpmMin, f.ecpmMax);
    Order(f.loadSecondsMin, f.loadSecondsMax);
    Order(f.showSecondsMin, f.showSecondsMax);
}

}  // namespace

std::string MediationAdInfo::ToString() const {
    std::ostringstream out;
    out << "[MediationAdInfo adUnitIdentifier: " << adUnitIdentifier
        << ", networkName: " << networkName << ", creativeIdentifier: " << creativeIdentifier
        << ", placement: " << placement << ", revenue: " << revenue << "]";
    return out.str();
}

std::string MediationErrorInfo::ToString() const {
    std::ostringstream out;
    out << "[MediationErrorInfo code: " << code << ", message: " << message
        << ", mediatedNetworkErrorCode: " << mediatedNetworkErrorCode << "]";
    return out.str();
}

std::optional<AdNetworkSimulatorSettings> AdNetworkSimulatorSettings::Parse(const std::string& text,
                                                                            std::string& error) {
    // Starts from the defaults and overwrites only what the text names, so a partial object is
    // enough. `error` is written only when nullopt is returned.
    AdNetworkSimulatorSettings s;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        if (!json.is_object()) {
            error = "not a JSON object";
            return std::nullopt;
        }
        s.readySeconds = json.value("readySeconds", s.readySeconds);
        ReadFormat(json, "interstitial", s.interstitial);
        ReadFormat(json, "rewarded", s.rewarded);
        ReadFormat(json, "banner", s.banner);
        s.closeEarlyRate = json.value("closeEarlyRate", s.closeEarlyRate);
        s.clickRate = json.value("clickRate", s.clickRate);
        s.displayFailRate = json.value("displayFailRate", s.displayFailRate);
        s.bannerRefreshSeconds = json.value("bannerRefreshSeconds", s.bannerRefreshSeconds);
        s.networks = json.value("networks", s.networks);
        s.revenueFromWorkerThread =
            json.value("revenueFromWorkerThread", s.revenueFromWorkerThread);
        s.pauseGameWhileShown = json.value("pauseGameWhileShown", s.pauseGameWhileShown);
        s.priceFloorParameter = json.value("priceFloorParameter", s.priceFloorParameter);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    s.readySeconds = NonNegative(s.readySeconds);
    // Tidied after reading, when given values and defaults are already mixed: a given ecpmMin
    // above the default ecpmMax ends up as the maximum.
    Tidy(s.interstitial);
    Tidy(s.rewarded);
    Tidy(s.banner);
    s.closeEarlyRate = Rate(s.closeEarlyRate);
    s.clickRate = Rate(s.clickRate);
    s.displayFailRate = Rate(s.displayFailRate);
    // A refresh period of 0 would reload the banner every frame.
    s.bannerRefreshSeconds = std::max(NonNegative(s.bannerRefreshSeconds), 1.0);
    // DrawAd takes a remainder by the number of networks, so the list must not be empty.
    if (s.networks.empty()) s.networks = AdNetworkSimulatorSettings{}.networks;
    return s;
}

SimulatedMediationSdk::SimulatedMediationSdk(AdNetworkSimulatorSettings settings,
                                             std::uint64_t seed)
    : settings_(std::move(settings)), generator_(seed) {
    // Settings handed in directly have not been through Parse, so the rule that the list is not
    // empty is kept here too.
    if (settings_.networks.empty()) settings_.networks = AdNetworkSimulatorSettings{}.networks;
    Live().push_back(this);
}

SimulatedMediationSdk::~SimulatedMediationSdk() {
    std::erase(Live(), this);
}

// ---- Scheduling ----

void SimulatedMediationSdk::Schedule(double delaySeconds, std::function<void()> action) {
    // Asked for at every call, not once, because the current engine may be another one than last
    // time. With no engine the action is still queued and waits for a Tick.
    if (Engine* engine = Engine::TryCurrent()) engine->GetSystem<SimulatorPump>();
    // Due times are absolute on the clock that Tick reads, and a negative delay counts as none.
    // The order number settles ties: with a show length of 0, the display, the reward and the
    // hiding fall due together and still run in that sequence.
    Pending p{Time::unscaledTime + std::max(delaySeconds, 0.0), nextOrder_++, std::move(action)};
    // Keeps pending_ sorted by due time, then order; Tick relies on this to stop at the first
    // entry that is not due.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p,
                               [](const Pending& a, const Pending& b) {
                                   return a.due < b.due || (a.due == b.due && a.order < b.order);
                               });
    pending_.insert(at, std::move(p));
}

void SimulatedMediationSdk::Tick() {
    // What a callback schedules waits for a later tick, even when already due.
    const std::uint64_t horizon = nextOrder_;
    const double now = Time::unscaledTime;
    // Searches from the front each round, because an action may have changed pending_ and left old
    // iterators invalid.
    for (;;) {
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return p.order < horizon; });
        // The entry found is the earliest of those queued before this tick, so when it is not due
        // none of the others is.
        if (it == pending_.end() || it->due > now) break;
        // Taken out and erased before the call: the action may schedule more, which can move the
        // entries, and a Tick from inside it must not run it twice.
        std::function<void()> action = std::move(it->action);
        pending_.erase(it);
        action();
    }
}

double SimulatedMediationSdk::Uniform(double min, double max) {
    // Of a 64-bit draw the upper 53 bits are kept, as many as a double holds exactly, and scaled
    // to 0 up to but not including 1. A draw of 2^63 gives 0.5, so Uniform(2, 6) gives 4. The
    // results of std::uniform_real_distribution, by contrast, may differ between standard
    // libraries for the same seed.
    const double unit = static_cast<double>(generator_() >> 11) * 0x1.0p-53;
    return min + (max - min) * unit;
}

bool SimulatedMediationSdk::Chance(double rate) {
    // The draw stays below 1 and the comparison is strict, so a rate of 1 always succeeds and a
    // rate of 0 never does.
    return Uniform(0.0, 1.0) < rate;
}

// Draws the network, the creative and the price, in that order; reordering them would change what
// a seed produces. The caller fills in the format, and Show the placement. The eCPM is a price per
// thousand impressions, so 12.5 becomes a revenue of 0.0125.
MediationAdInfo SimulatedMediationSdk::DrawAd(const SimulatedAdFormat& format,
                                              const std::string& adUnitId, double latencySeconds) {
    MediationAdInfo ad;
    const std::size_t pick = static_cast<std::size_t>(generator_() % settings_.networks.size());
    ad.networkName = settings_.networks[pick];
    ad.adUnitIdentifier = adUnitId;
    ad.networkPlacement = ad.networkName + "-" + adUnitId.substr(0, 4);
    ad.creativeIdentifier = "cr-" + std::to_string(generator_() % 100000);
    ad.revenue = Uniform(format.ecpmMin, format.ecpmMax) / 1000.0;
    ad.revenuePrecision = "exact";
    ad.latencyMillis = static_cast<std::int64_t>(std::llround(latencySeconds * 1000.0));
    return ad;
}

// ---- Start and settings ----

void SimulatedMediationSdk::InitializeSdk() {
    // The flag is set at the request, not at the answer, so a second call during readySeconds does
    // not schedule a second OnSdkInitialized.
    if (initializeAsked_) return;
    initializeAsked_ = true;
    Schedule(settings_.readySeconds, [this] {
        initialized_ = true;
        Callbacks().OnSdkInitialized.Invoke();
    });
}

void SimulatedMediationSdk::SetExtraParameter(const std::string& key, const std::string& value) {
    extraParameters_[key] = value;
}

void SimulatedMediationSdk::SetSegmentCollection(const std::vector<MediationSegment>& segments) {
    segments_ = segments;
    // Tells about the latest call only: setting the segments again after InitializeSdk turns it
    // false.
    segmentsBeforeInitialize_ = !initializeAsked_;
}

void SimulatedMediationSdk::TrackEvent(const std::string& name,
                                       const std::map<std::string, std::string>&) {
    if (verbose_) Log::Info("Simulated mediation event: " + name);
}

// ---- Full-screen units ----

double SimulatedMediationSdk::PriceFloor(const Unit& unit) const {
    auto it = unit.extraParameters.find(settings_.priceFloorParameter);
    if (it == unit.extraParameters.end()) return 0.0;
    double floor = 0.0;
    const std::string& text = it->second;
    // The whole text must be one finite number: "1.5" gives 1.5, while "1.5usd" and "inf" give 0,
    // which means no floor. from_chars ignores the locale, so the decimal sign is always a dot.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), floor);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(floor) ? floor
                                                                                         : 0.0;
}

std::optional<std::string> SimulatedMediationSdk::ExtraParameter(const std::string& key) const {
    auto it = extraParameters_.find(key);
    if (it == extraParameters_.end()) return std::nullopt;
    return it->second;
}

// Nullopt covers both a unit that is not known yet and a parameter that was not set on it.
std::optional<std::string> SimulatedMediationSdk::UnitExtraParameter(bool rewarded,
                                                                     const std::string& adUnitId,
                                                                     const std::string& key) const {
    const auto& units = rewarded ? rewardeds_ : interstitials_;
    auto unit = units.find(adUnitId);
    if (unit == units.end()) return std::nullopt;
    auto it = unit->second.extraParameters.find(key);
    if (it == unit->second.extraParameters.end()) return std::nullopt;
    return it->second;
}

void SimulatedMediationSdk::Load(Kind kind, const std::string& adUnitId) {
    // Counted before the state is checked, so requests that are then ignored count as well.
    ++loadRequests_;
    Unit& unit = Units(kind)[adUnitId];
    // One load at a time per unit; a ready or showing ad stays as it is.
    if (unit.state != UnitState::Idle) return;
    unit.state = UnitState::Loading;
    // Marks this load, so that its queued answer can tell whether the unit has moved on to another
    // one.
    const std::uint64_t generation = ++unit.generation;
    const SimulatedAdFormat& format =
        kind == Kind::Interstitial ? settings_.interstitial : settings_.rewarded;
    const double latency = Uniform(format.loadSecondsMin, format.loadSecondsMax);
    const bool drawnFill = Chance(format.fillRate);
    // Drawn even when the fill already failed, so a load takes the same number of draws whatever
    // its outcome.
    MediationAdInfo ad = DrawAd(format, adUnitId, latency);
    // A network only fills above the floor the unit was given.
    const bool filled = drawnFill && ad.revenue * 1000.0 >= PriceFloor(unit);
    ad.format = kind == Kind::Interstitial ? "INTER" : "REWARDED";
    Schedule(latency, [this, kind, adUnitId, generation, filled, ad] {
        // Looked up again by id when the answer comes, instead of holding a reference to the unit
        // across frames.
        Unit& u = Units(kind)[adUnitId];
        if (u.generation != generation || u.state != UnitState::Loading) return;
        MediationCallbacks& c = Callbacks();
        if (filled) {
            // State and ad are stored before the listeners run, so one that shows the ad at once
            // finds it Ready.
            u.state = UnitState::Ready;
            u.ad = ad;
            (kind == Kind::Interstitial ? c.OnInterstitialLoaded : c.OnRewardedLoaded)
                .Invoke(adUnitId, ad);
        } else {
            // Set before the listeners run, so one that asks for a new load right away is not
            // turned down as still Loading.
            u.state = UnitState::Idle;
            MediationErrorInfo error{kNoFillCode, "No Fill", 0, "no network filled the request",
                                     ad.latencyMillis};
            (kind == Kind::Interstitial ? c.OnInterstitialLoadFailed : c.OnRewardedLoadFailed)
                .Invoke(adUnitId, error);
        }
    });
}

void SimulatedMediationSdk::Show(Kind kind, const std::string& adUnitId,
                                 const std::string& placement) {
    Unit& unit = Units(kind)[adUnitId];
    MediationCallbacks& c = Callbacks();
    auto& displayFailed =
        kind == Kind::Interstitial ? c.OnInterstitialDisplayFailed : c.OnRewardedDisplayFailed;
    // The state is left alone here, so showing too early does not disturb a load under way. The
    // failure names the unit but carries no served ad.
    if (unit.state != UnitState::Ready) {
        MediationAdInfo none;
        none.adUnitIdentifier = adUnitId;
        Schedule(0.0, [&displayFailed, adUnitId, none] {
            displayFailed.Invoke(adUnitId, {kNotReadyCode, "Ad not ready", 0, "", 0}, none);
        });
        return;
    }
    MediationAdInfo ad = unit.ad;
    ad.placement = placement;
    if (Chance(settings_.displayFailRate)) {
        // The failed display uses the ad up: the unit has to be loaded again before the next show.
        unit.state = UnitState::Idle;
        Schedule(0.0, [&displayFailed, adUnitId, ad] {
            displayFailed.Invoke(adUnitId, {kDisplayFailedCode, "Failed to display ad", 0, "", 0},
                                 ad);
        });
        return;
    }
    // Set at the call rather than when the display is announced, so a second Show before the next
    // tick is answered as not ready.
    unit.state = UnitState::Showing;
    const SimulatedAdFormat& format =
        kind == Kind::Interstitial ? settings_.interstitial : settings_.rewarded;
    const double length = Uniform(format.showSecondsMin, format.showSecondsMax);
    const bool closedEarly = Chance(settings_.closeEarlyRate);
    // An early close falls at 20 to 60 percent of the length and the click at 10 to 90 percent of
    // the time until hiding. With a length of 30, factors of 0.4 and 0.5 hide the ad at 12 and
    // click it at 6. Interstitials can close early too.
    const double hideAt = closedEarly ? length * Uniform(0.2, 0.6) : length;
    const bool clicked = Chance(settings_.clickRate);
    const double clickAt = hideAt * Uniform(0.1, 0.9);
    const bool rewarded = kind == Kind::Rewarded;

    Schedule(0.0, [this, &c, kind, adUnitId, ad] {
        // Focus goes before the listeners hear of the display, so with pausing on they already
        // find the game paused.
        TakeFocus();
        if (kind == Kind::Interstitial) {
            c.OnInterstitialDisplayed.Invoke(adUnitId, ad);
            PayRevenue(c.OnInterstitialRevenuePaid, adUnitId, ad);
        } else {
            c.OnRewardedDisplayed.Invoke(adUnitId, ad);
            PayRevenue(c.OnRewardedRevenuePaid, adUnitId, ad);
        }
    });
    if (clicked) {
        Schedule(clickAt, [&c, kind, adUnitId, ad] {
            (kind == Kind::Interstitial ? c.OnInterstitialClicked : c.OnRewardedClicked)
                .Invoke(adUnitId, ad);
        });
    }
    // An ad closed early earns nothing. Otherwise the reward comes half a second before the end,
    // at 29.5 for a length of 30, and at once for lengths under 0.5, so it precedes the hiding.
    if (rewarded && !closedEarly) {
        Schedule(std::max(length - 0.5, 0.0), [&c, adUnitId, ad] {
            c.OnRewardedReceivedReward.Invoke(adUnitId, {"coins", 1}, ad);
        });
    }
    Schedule(hideAt, [this, &c, kind, adUnitId, ad] {
        // The unit is Idle and the focus back before the listeners run, so a hidden callback can
        // load the next ad into a resumed game.
        Units(kind)[adUnitId].state = UnitState::Idle;
        ReturnFocus();
        (kind == Kind::Interstitial ? c.OnInterstitialHidden : c.OnRewardedHidden)
            .Invoke(adUnitId, ad);
    });
}

void SimulatedMediationSdk::PayRevenue(Event<const std::string&, const MediationAdInfo&>& paid,
                                       const std::string& adUnitId, const MediationAdInfo& ad) {
    if (!settings_.revenueFromWorkerThread) {
        paid.Invoke(adUnitId, ad);
        return;
    }
    // As on a device the payment arrives on another thread; waiting for it
    // keeps a seeded run repeatable.
    std::thread worker([&paid, &adUnitId, &ad] { paid.Invoke(adUnitId, ad); });
    worker.join();
}

void SimulatedMediationSdk::TakeFocus() {
    // Counts the ads on screen, so that only the first one pauses the game: two that overlap take
    // the count through 1, 2, 1 and 0, with one pause and one resume. The count moves only when
    // pausing is on.
    if (!settings_.pauseGameWhileShown || fullscreenShowing_++ > 0) return;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->SetApplicationFocus(false);
        engine->SetApplicationPause(true);
    }
}

void SimulatedMediationSdk::ReturnFocus() {
    // The test for 0 precedes the decrement, so a return without a matching take changes nothing.
    // The calls below undo TakeFocus in reverse order.
    if (!settings_.pauseGameWhileShown || fullscreenShowing_ == 0 || --fullscreenShowing_ > 0)
        return;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->SetApplicationPause(false);
        engine->SetApplicationFocus(true);
    }
}

void SimulatedMediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Load(Kind::Interstitial, adUnitId);
}

bool SimulatedMediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    // Uses find so that asking about an unknown id adds no unit. Loading and Showing both count as
    // not ready.
    auto it = interstitials_.find(adUnitId);
    return it != interstitials_.end() && it->second.state == UnitState::Ready;
}

void SimulatedMediationSdk::ShowInterstitial(const std::string& adUnitId,
                                             const std::string& placement,
                                             const std::string& /*customData*/) {
    Show(Kind::Interstitial, adUnitId, placement);
}

void SimulatedMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Load(Kind::Rewarded, adUnitId);
}

bool SimulatedMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = rewardeds_.find(adUnitId);
    return it != rewardeds_.end() && it->second.state == UnitState::Ready;
}

void SimulatedMediationSdk::ShowRewardedAd(const std::string& adUnitId,
                                           const std::string& placement,
                                           const std::string& /*customData*/) {
    Show(Kind::Rewarded, adUnitId, placement);
}

// ---- Banner ----

void SimulatedMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition) {
    ++loadRequests_;
    // The higher generation makes answers still queued for the previous banner drop out. The new
    // one starts neither loaded nor visible, so it needs its own ShowBanner.
    banner_ = Banner{adUnitId, banner_.generation + 1, true, false, false};
    LoadBanner(banner_.generation, 0.0);
}

// One turn of the refresh cycle: the answer, filled or not, starts the next turn. With a refresh
// of 10 seconds and a latency of 1, the next answer comes 11 seconds after this one.
void SimulatedMediationSdk::LoadBanner(std::uint64_t generation, double delaySeconds) {
    const double latency =
        Uniform(settings_.banner.loadSecondsMin, settings_.banner.loadSecondsMax);
    const bool filled = Chance(settings_.banner.fillRate);
    MediationAdInfo ad = DrawAd(settings_.banner, banner_.adUnitId, latency);
    ad.format = "BANNER";
    Schedule(delaySeconds + latency, [this, generation, filled, ad] {
        if (!banner_.exists || banner_.generation != generation) return;
        MediationCallbacks& c = Callbacks();
        // A refresh without fill leaves `loaded` as it was, so a banner that filled earlier still
        // counts as showing.
        if (filled) {
            banner_.loaded = true;
            c.OnBannerLoaded.Invoke(ad.adUnitIdentifier, ad);
            PayRevenue(c.OnBannerRevenuePaid, ad.adUnitIdentifier, ad);
        } else {
            c.OnBannerLoadFailed.Invoke(
                ad.adUnitIdentifier,
                {kNoFillCode, "No Fill", 0, "no network filled the request", ad.latencyMillis});
        }
        // A listener above may have destroyed or replaced the banner. Without this second check
        // the old cycle would take more draws and queue an answer that is then dropped, shifting
        // the rest of a seeded run.
        if (banner_.exists && banner_.generation == generation)
            LoadBanner(generation, settings_.bannerRefreshSeconds);
    });
}

void SimulatedMediationSdk::ShowBanner(const std::string& adUnitId) {
    // Works before the first load is answered too: the flag is kept, and IsBannerShowing turns
    // true once an ad has loaded.
    if (banner_.exists && banner_.adUnitId == adUnitId) banner_.visible = true;
}

void SimulatedMediationSdk::HideBanner(const std::string& adUnitId) {
    if (banner_.exists && banner_.adUnitId == adUnitId) banner_.visible = false;
}

void SimulatedMediationSdk::DestroyBanner(const std::string& adUnitId) {
    // The generation moves on instead of starting over, as a reset number could match an answer
    // still queued. Destroying generation 3 leaves 4, and the next banner gets 5.
    if (banner_.exists && banner_.adUnitId == adUnitId)
        banner_ = Banner{"", banner_.generation + 1, false, false, false};
}

bool SimulatedMediationSdk::IsBannerShowing() const {
    return banner_.exists && banner_.loaded && banner_.visible;
}

// ---- The slot ----

namespace {
std::mutex slotMutex;
std::shared_ptr<IMediationSdk>& Slot() {
    static std::shared_ptr<IMediationSdk> slot;
    return slot;
}
}  // namespace

IMediationSdk& MediationSdk::Current() {
    // The reference is good only while the slot or another owner holds the SDK; a caller that must
    // outlast a Set keeps the pointer from CurrentShared.
    return *CurrentShared();
}

std::shared_ptr<IMediationSdk> MediationSdk::CurrentShared() {
    std::lock_guard lock(slotMutex);
    // Made under the lock, so two threads that ask first at the same time get the same simulator.
    if (!Slot()) Slot() = std::make_shared<SimulatedMediationSdk>();
    return Slot();
}

void MediationSdk::Set(std::shared_ptr<IMediationSdk> sdk) {
    std::lock_guard lock(slotMutex);
    Slot() = std::move(sdk);
}

}  // namespace engine
