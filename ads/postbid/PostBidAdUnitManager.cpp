/*
 * Manages an ordered chain of ad units in which each later unit asks for a price floor derived
 * from the last eCPM of the unit before it. Create turns the resolved settings into unit states;
 * LoadWithEcpmFloor applies the floor and loads; the caller then reports a price through
 * UpdateLastEcpm or asks HasRetryAttemptsLeft after a failure. Both can move a unit's dynamic
 * multiplier, up after a price and down after a failure, and the moved value may be saved for the
 * next run. Units are addressed by Index, which must equal their position in Config.Units.
 */
#include "ads/postbid/PostBidAdUnitManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ads/wrapper/AdLogText.h"
#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/Ilrd.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace {

constexpr const char* kTag = "POSTBID";

// The shortest text that reads back as the same double ("1.25", "2").
std::string Number(double value) {
    char text[32];
    // to_chars ignores the locale and writes no terminator, so the string is built from the range
    // up to end.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("NaN");
}

bool DynamicValuesUsable(double min, double max, double stepUp, double stepDown) {
    // A NaN in any of the four values fails a comparison, so it counts as unusable too.
    return min < max && stepUp > 0.0 && stepDown > 0.0 && min > 0.0 && max > 0.0;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text made of whitespace alone has no first character to keep and yields an empty string.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// ---- Creation ----

std::unique_ptr<PostBidAdUnitManager> PostBidAdUnitManager::Create(
    const PostbidResolvedChain& chain, FloorCallback onApplyFloorPrice) {
    // Holds pointers into chain, which stay valid for the length of this call; what the manager
    // keeps is copied below.
    std::vector<const PostbidResolvedUnit*> units;
    for (const PostbidResolvedUnit& unit : chain.Units)
        if (unit.Enabled && !unit.AdUnitId.empty()) units.push_back(&unit);
    // A stable sort leaves units of equal Order in the sequence they were configured in.
    std::stable_sort(units.begin(), units.end(),
                     [](const auto* a, const auto* b) { return a->Order < b->Order; });
    // Null means there is no usable unit, so callers must check the result.
    if (units.empty()) return nullptr;

    auto manager = std::make_unique<PostBidAdUnitManager>();
    PostBidConfig& config = manager->Config;
    config.PostBidEnabled = true;
    config.DisableUnitAfterConsecutiveFailCycles = chain.DisableUnitAfterConsecutiveFailCycles;
    config.FailApplyNextCycle = chain.FailApplyNextCycle;
    config.MidMultRetries = chain.MidMultRetries;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const PostbidResolvedUnit& from = *units[i];
        PostBidAdUnitState state;
        // Numbered after filtering and sorting, so there are no gaps and neighbours are found by
        // adding or subtracting one.
        state.Index = static_cast<int>(i);
        state.Id = from.AdUnitId;
        state.PostbidAdUnitName = from.PostbidAdUnitName;
        // Any negative value means unlimited and is stored as -1; 0 becomes 1, so a unit gets at
        // least one retry; 3 stays 3.
        state.MaxRetryCount = from.MaxRetry < 0 ? -1 : from.MaxRetry == 0 ? 1 : from.MaxRetry;
        // With the rule off the limit is 0 and is not consulted. With it on, the first unit gets
        // -1, which exempts it, and the others take their configured limit.
        state.MaxConsecutiveFailCycles = !chain.DisableUnitAfterConsecutiveFailCycles ? 0
                                         : i == 0                                     ? -1
                                                  : from.MaxConsecutiveFailCycles;
        // A zero, negative or NaN multiplier becomes 0, which later yields no floor.
        state.FloorMultiplier = from.Multiplier > 0.0 ? from.Multiplier : 0.0;
        // The first unit has no predecessor to derive a floor from, so it stays static whatever
        // its settings say.
        if (i > 0 && DynamicValuesUsable(from.MinMultiplier, from.MaxMultiplier, from.StepUp,
                                         from.StepDown)) {
            state.DynamicMultiplierEnabled = true;
            // Keeps the configured start, because FloorMultiplier may be replaced by a saved value
            // just below.
            state.BaseMultiplier = state.FloorMultiplier;
            state.PersistDynamicMultiplier = chain.PersistDynamicMultiplier;
            state.MinMultiplier = from.MinMultiplier;
            state.MaxMultiplier = from.MaxMultiplier;
            state.StepUp = from.StepUp;
            state.StepDown = from.StepDown;
            double start = state.FloorMultiplier;
            // Loading checks the saved value against this state's name and bounds, so those must
            // be filled in before this point.
            if (state.PersistDynamicMultiplier)
                if (auto persisted = LoadPersistedMultiplier(state)) start = *persisted;
            // A start outside the range is pulled to the nearest bound: 2.0 with a range of 1.1 to
            // 1.5 starts at 1.5.
            state.FloorMultiplier = Clamp(start, state.MinMultiplier, state.MaxMultiplier);
        }
        config.Units.push_back(std::move(state));
    }
    manager->OnApplyFloorPrice = std::move(onApplyFloorPrice);

    std::string line = "Floor units (persist_dynamic_multiplier=" +
                       std::string(chain.PersistDynamicMultiplier ? "True" : "False") +
                       ", fail_apply_next_cycle=" + (chain.FailApplyNextCycle ? "True" : "False") +
                       ", mid_mult_retries=" + (chain.MidMultRetries ? "True" : "False") + "): ";
    for (const PostBidAdUnitState& u : config.Units) {
        if (u.Index > 0) line += ", ";
        line += "[" + std::to_string(u.Index) + "]" + u.Id;
        if (u.DynamicMultiplierEnabled)
            line += "(dynamic base=" + Number(u.BaseMultiplier) +
                    ",min=" + Number(u.MinMultiplier) + ",max=" + Number(u.MaxMultiplier) +
                    ",stepUp=" + Number(u.StepUp) + ",stepDown=" + Number(u.StepDown) +
                    ",maxRetry=" + std::to_string(u.MaxRetryCount) +
                    ",maxConsecFail=" + std::to_string(u.MaxConsecutiveFailCycles) + ")";
        else
            line += "(mult=" + Number(u.FloorMultiplier) +
                    ",maxRetry=" + std::to_string(u.MaxRetryCount) +
                    ",maxConsecFail=" + std::to_string(u.MaxConsecutiveFailCycles) + ")";
    }
    TarvelonLog::Log(kTag, line);
    return manager;
}

// ---- Unit queries ----

PostBidAdUnitState* PostBidAdUnitManager::GetUnit(const std::string& id) {
    // If an id occurs twice, the first unit in the chain is returned. The pointer leads into
    // Config.Units and ends when that vector is resized.
    for (PostBidAdUnitState& unit : Config.Units)
        if (unit.Id == id) return &unit;
    return nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetNextUnit(const PostBidAdUnitState& unit) {
    const std::size_t next = static_cast<std::size_t>(unit.Index) + 1;
    // The test on Index is needed because -1 converted to an unsigned value plus one wraps to 0,
    // which would pass as the first unit.
    return unit.Index >= 0 && next < Config.Units.size() ? &Config.Units[next] : nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetPreviousUnit(const PostBidAdUnitState& unit) {
    if (unit.Index <= 0 || static_cast<std::size_t>(unit.Index) > Config.Units.size())
        return nullptr;
    return &Config.Units[static_cast<std::size_t>(unit.Index) - 1];
}

PostBidAdUnitState* PostBidAdUnitManager::GetFirstUnit() {
    // The cycle may start further down the chain; GetChainFirstUnit gives the front whatever the
    // start is.
    if (cycleStartIndex < 0 || static_cast<std::size_t>(cycleStartIndex) >= Config.Units.size())
        return nullptr;
    return &Config.Units[static_cast<std::size_t>(cycleStartIndex)];
}

PostBidAdUnitState* PostBidAdUnitManager::GetChainFirstUnit() {
    return Config.Units.empty() ? nullptr : &Config.Units.front();
}

bool PostBidAdUnitManager::IsFirstUnit(const std::string& id) const {
    return !Config.Units.empty() && Config.Units.front().Id == id;
}

PostBidAdUnitState* PostBidAdUnitManager::GetHighestPriorityReadyUnit(const ReadyQuery& isReady) {
    if (!Config.IsFlowActive()) return nullptr;
    // Walks from the last unit back to the start of the cycle: with four units and a start of 1 it
    // asks 3, 2 and 1. The index is signed so that it can fall below 0 and end the loop.
    for (int i = static_cast<int>(Config.Units.size()) - 1; i >= std::max(cycleStartIndex, 0); --i)
        if (isReady(Config.Units[static_cast<std::size_t>(i)].Id))
            return &Config.Units[static_cast<std::size_t>(i)];
    return nullptr;
}

PostBidAdUnitState* PostBidAdUnitManager::GetAnyReadyUnit(const ReadyQuery& isReady) {
    if (!Config.IsFlowActive()) return nullptr;
    // Unlike the search above, this one also accepts ready units that lie before the start of the
    // cycle.
    for (auto it = Config.Units.rbegin(); it != Config.Units.rend(); ++it)
        if (isReady(it->Id)) return &*it;
    return nullptr;
}

// ---- Cycle ----

void PostBidAdUnitManager::SetCycleStartUnit(const std::string& id) {
    const PostBidAdUnitState* unit = GetUnit(id);
    // An unknown id leaves the previous start in place.
    if (unit == nullptr) return;
    cycleStartIndex = unit->Index;
    TarvelonLog::Log(
        kTag, "Next cycle will start from unit[" + std::to_string(unit->Index) + "] " + unit->Id);
}

void PostBidAdUnitManager::ResetCycle() {
    // Clears the retry counts alone. Prices, consecutive failed cycles and multipliers carry over,
    // since the next cycle's floors and disabling rest on them.
    for (PostBidAdUnitState& unit : Config.Units) unit.RetryAttempts = 0;
    TarvelonLog::Log(kTag, "Cycle reset. Start index = " + std::to_string(cycleStartIndex));
}

// ---- Floors ----

double PostBidAdUnitManager::NormalizeFloorMultiplier(double v) {
    // Written as a negated comparison so that NaN is returned unchanged along with zero and
    // negative values.
    if (!(v > 0.0)) return v;
    // Four decimals stop repeated steps from piling up binary errors: 1.2000000000000002 becomes
    // 1.2 and compares equal to a bound of 1.2.
    return std::round(v * 10000.0) / 10000.0;
}

double PostBidAdUnitManager::Clamp(double v, double min, double max) {
    // The value and both bounds are rounded alike, so a value that differs from a bound by noise
    // alone counts as being on it.
    v = NormalizeFloorMultiplier(v);
    min = NormalizeFloorMultiplier(min);
    max = NormalizeFloorMultiplier(max);
    if (v < min) return min;
    if (v > max) return max;
    return v;
}

double PostBidAdUnitManager::PositiveMultiplier(double multiplier) {
    const double m = NormalizeFloorMultiplier(multiplier);
    return m > 0.0 ? m : 0.0;
}

// Formats with two decimals, rounding halves away from zero on the decimal digits rather than on
// the binary value. The double nearest 1.255 lies slightly below it, but 15 significant digits
// read 1.25500000000000, so the result is "1.26".
std::string PostBidAdUnitManager::FormatFloor(double value) {
    if (!std::isfinite(value)) return "0.00";
    // The 15 significant digits d0.d1...d14 and the power of ten of d0.
    char text[40];
    // The sign is dropped here and put back at the end, so the digit work deals with magnitudes.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = text;
    // Keeping digits alone also skips the decimal separator, whichever one the locale uses.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = std::atoi(p + 1);
    // Whole hundredths: the digits times 10^(exponent - 14 + 2).
    const int shift = exponent - 12;
    std::string hundredths;
    // From 1e12 upwards the 15 digits end at or above the hundredths, so zeros are appended and
    // nothing is rounded.
    if (shift >= 0) {
        hundredths = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // The number of leading digits that remain. For 1.255 the exponent is 0, the shift -12 and
        // keep 3: "125" stays and the next digit, 5, rounds it to "126". For 0.005 keep is 0 and
        // the leading 5 rounds "0" up to "1". For 0.0004 keep is -1 and nothing rounds up.
        const int keep = static_cast<int>(digits.size()) + shift;
        const bool roundUp = keep >= 0 && keep < static_cast<int>(digits.size()) &&
                             digits[static_cast<std::size_t>(keep)] >= '5';
        hundredths = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (roundUp) {
            // Carries through trailing nines: 9.996 keeps "999", which turns into "000" and gains
            // a leading 1, giving "1000" and so "10.00".
            int i = static_cast<int>(hundredths.size()) - 1;
            while (i >= 0 && hundredths[static_cast<std::size_t>(i)] == '9')
                hundredths[static_cast<std::size_t>(i--)] = '0';
            if (i < 0)
                hundredths.insert(hundredths.begin(), '1');
            else
                ++hundredths[static_cast<std::size_t>(i)];
        }
    }
    const auto first = hundredths.find_first_not_of('0');
    hundredths = first == std::string::npos ? "0" : hundredths.substr(first);
    // At least three digits are needed to have one before the point: "1" becomes "001" and then
    // "0.01".
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
    std::string result = hundredths.substr(0, hundredths.size() - 2) + "." +
                         hundredths.substr(hundredths.size() - 2);
    // A negative value that rounds to zero is written without a sign.
    if (value < 0.0 && result != "0.00") result.insert(result.begin(), '-');
    return result;
}

// The floor is the previous unit's last price times this unit's multiplier: 2.50 times 1.2 gives
// "3.00". There is none for the first unit, or while the previous unit has no positive price yet.
std::optional<std::string> PostBidAdUnitManager::FloorPriceText(const PostBidAdUnitState& unit) {
    if (unit.Index == 0) return std::nullopt;
    const PostBidAdUnitState* previous = GetPreviousUnit(unit);
    if (previous == nullptr || !(previous->LastECPM > 0.0)) return std::nullopt;
    const double floor = PositiveMultiplier(unit.FloorMultiplier) * previous->LastECPM;
    if (!(floor > 0.0)) return std::nullopt;
    return FormatFloor(floor);
}

void PostBidAdUnitManager::LoadWithEcpmFloor(const std::string& id,
                                             const std::function<void(const std::string&)>& load) {
    if (Config.PostBidEnabled) {
        const std::string key = ReadRemote(AdRemoteKeys::PriceFloorExtraParamKey);
        if (PostBidAdUnitState* unit = GetUnit(id)) {
            if (auto floor = FloorPriceText(*unit)) {
                // Records the multiplier this request goes out with, since StepMultiplier can
                // change FloorMultiplier afterwards.
                unit->LastLoadFloorMultiplier = PositiveMultiplier(unit->FloorMultiplier);
                if (OnApplyFloorPrice) OnApplyFloorPrice(unit->Id, key, *floor);
            }
        }
    }
    // The load runs in every case; an unknown id or a missing floor just means that no floor is
    // applied first.
    load(id);
}

// ---- Results ----

bool PostBidAdUnitManager::IsEcpmValid(const PostBidAdUnitState& unit, double ecpm) {
    if (unit.Index == 0) return true;
    const PostBidAdUnitState* previous = GetPreviousUnit(unit);
    // The price must be strictly higher: after 2.00 from the previous unit, 2.00 is refused and
    // 2.01 accepted. Without a previous price a later unit's result is not valid.
    return previous != nullptr && previous->LastECPM > 0.0 && previous->LastECPM < ecpm;
}

void PostBidAdUnitManager::UpdateLastEcpm(PostBidAdUnitState& unit, double ecpm) {
    // Unusable prices are ignored as a whole, so they neither overwrite the last good price nor
    // reset the failure counts.
    if (!std::isfinite(ecpm) || !(ecpm > 0.0)) return;
    unit.LastECPM = ecpm;
    unit.RetryAttempts = 0;
    unit.ConsecutiveFailCycles = 0;
    // A price that came in raises the floor for this unit's next request, up to its maximum.
    StepMultiplier(unit, true);
    TarvelonLog::Log(kTag, "Updated eCPM: unit[" + std::to_string(unit.Index) + "] " + unit.Id +
                               ": " + FixedText(ecpm, 4));
}

// With a limit of 3, the third failed cycle in a row disables the unit; a limit of 0 disables it
// from the start. The first unit and negative limits are exempt.
bool PostBidAdUnitManager::IsUnitDisabledDueToConsecutiveFails(
    const PostBidAdUnitState& unit) const {
    return Config.DisableUnitAfterConsecutiveFailCycles && unit.Index != 0 &&
           unit.MaxConsecutiveFailCycles >= 0 &&
           unit.ConsecutiveFailCycles >= unit.MaxConsecutiveFailCycles;
}

void PostBidAdUnitManager::AddConsecutiveFailCycle(PostBidAdUnitState& unit) {
    if (!Config.DisableUnitAfterConsecutiveFailCycles || unit.Index == 0 ||
        unit.MaxConsecutiveFailCycles < 0)
        return;
    // UpdateLastEcpm sets this back to 0, so the count covers failures since the last usable
    // price.
    ++unit.ConsecutiveFailCycles;
    TarvelonLog::Log(
        kTag, "Unit[" + std::to_string(unit.Index) + "] " + unit.Id +
                  " consecutive fail cycles: " + std::to_string(unit.ConsecutiveFailCycles) + "/" +
                  std::to_string(unit.MaxConsecutiveFailCycles));
}

// Uses up one retry per call. With a limit of 2 the answers are true, true and false, and the
// false one resets the count for the next round.
bool PostBidAdUnitManager::MaxRetryRule(PostBidAdUnitState& unit) {
    if (unit.MaxRetryCount == -1 || unit.RetryAttempts < unit.MaxRetryCount) {
        ++unit.RetryAttempts;
        return true;
    }
    unit.RetryAttempts = 0;
    return false;
}

// Decides after a failed load whether the same unit is tried again. It changes counts and may
// lower the multiplier, so call it once per failure and not as a mere query.
bool PostBidAdUnitManager::HasRetryAttemptsLeft(PostBidAdUnitState& unit) {
    // The first unit is retried without limit; its count grows until a price arrives or the cycle
    // is reset.
    if (unit.Index == 0) {
        ++unit.RetryAttempts;
        return true;
    }
    if (!IsDynamicMultiplierEnabled(unit)) return MaxRetryRule(unit);
    const bool aboveMin = NormalizeFloorMultiplier(unit.FloorMultiplier) >
                          NormalizeFloorMultiplier(unit.MinMultiplier);
    // At its minimum the floor cannot go lower, so the ordinary retry limit decides.
    if (!aboveMin) return MaxRetryRule(unit);
    // In this mode a failure above the minimum ends the unit's turn, after the ordinary retries if
    // MidMultRetries allows them.
    if (Config.FailApplyNextCycle) {
        // The lower floor waits for the next cycle.
        if (Config.MidMultRetries && MaxRetryRule(unit)) return true;
        StepMultiplier(unit, false);
        return false;
    }
    // With MidMultRetries the allowed attempts are spent at the current floor first. With a limit
    // of 2, a multiplier of 1.5 and a step of 0.1, two failures retry at 1.5 and the third moves
    // on to 1.4.
    if (Config.MidMultRetries && MaxRetryRule(unit)) return true;
    // Retry at once at the lower floor.
    StepMultiplier(unit, false);
    // The lower floor starts with its full number of attempts.
    unit.RetryAttempts = 0;
    return true;
}

// ---- Dynamic multiplier ----

bool PostBidAdUnitManager::IsDynamicMultiplierEnabled(const PostBidAdUnitState& unit) {
    return unit.DynamicMultiplierEnabled &&
           DynamicValuesUsable(unit.MinMultiplier, unit.MaxMultiplier, unit.StepUp, unit.StepDown);
}

void PostBidAdUnitManager::StepMultiplier(PostBidAdUnitState& unit, bool up) {
    // Static units pass through unchanged, so callers need not check first.
    if (!IsDynamicMultiplierEnabled(unit)) return;
    unit.FloorMultiplier = Clamp(unit.FloorMultiplier + (up ? unit.StepUp : -unit.StepDown),
                                 unit.MinMultiplier, unit.MaxMultiplier);
    // Saved at every step, so the next run can continue from this value.
    PersistMultiplier(unit);
}

// Builds the file name from the slot name: "postbid_inter_adunit_2" becomes
// "postbid_dynamic_multiplier_inter_2". Changing the scheme would leave values already saved
// unread.
std::string PostBidAdUnitManager::MultiplierFileName(const std::string& slotName) {
    std::string name = slotName;
    if (name.rfind("postbid_", 0) == 0) name.erase(0, 8);
    if (auto at = name.find("_adunit_"); at != std::string::npos) name.replace(at, 8, "_");
    return "postbid_dynamic_multiplier_" + name;
}

void PostBidAdUnitManager::PersistMultiplier(const PostBidAdUnitState& unit) const {
    if (!unit.PersistDynamicMultiplier || !IsDynamicMultiplierEnabled(unit) ||
        !(unit.FloorMultiplier > 0.0))
        return;
    // A failed write is logged and otherwise ignored; the multiplier in memory stays in use.
    if (!Utils::SaveToFile(MultiplierFileName(unit.PostbidAdUnitName),
                           Number(NormalizeFloorMultiplier(unit.FloorMultiplier))))
        TarvelonLog::LogError(kTag, "Failed to persist the dynamic multiplier of " + unit.Id);
}

std::optional<double> PostBidAdUnitManager::LoadPersistedMultiplier(
    const PostBidAdUnitState& unit) {
    const std::string file = MultiplierFileName(unit.PostbidAdUnitName);
    if (!Utils::IsFileExists(file)) return std::nullopt;
    // A file that cannot be read is treated like an empty one.
    const std::string text = Trim(Utils::ReadFromFile(file).value_or(""));
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number, so "1.25x" is refused, and it must lie within the present
    // bounds, which may differ from those it was saved under.
    if (!text.empty() && ec == std::errc() && at == end && std::isfinite(value) && value > 0.0 &&
        value >= unit.MinMultiplier && value <= unit.MaxMultiplier)
        return NormalizeFloorMultiplier(value);
    // Blanks the refused value so that it is not taken up later, should the bounds change again.
    Utils::SaveToFile(file, "");
    return std::nullopt;
}

// ---- Records ----

void PostBidAdUnitManager::ApplyPostbidIlrd(Ilrd& record, const std::string& id,
                                            std::optional<double> multiplier, bool withFloor) {
    if (!Config.PostBidEnabled) return;
    PostBidAdUnitState* unit = GetUnit(id);
    // Without a name the record stays untouched, since the name is what ties it to the unit.
    if (unit == nullptr || unit->PostbidAdUnitName.empty()) return;
    record.adUnitName = unit->PostbidAdUnitName;
    // Static units contribute their name alone.
    if (!IsDynamicMultiplierEnabled(*unit)) return;
    // A multiplier passed in takes precedence, which lets the caller report the one a request was
    // made with rather than the present one.
    const double m = multiplier ? NormalizeFloorMultiplier(*multiplier)
                                : NormalizeFloorMultiplier(unit->FloorMultiplier);
    if (!(m > 0.0)) return;
    record.floorMultiplier = m;
    if (!withFloor) return;
    const PostBidAdUnitState* previous = GetPreviousUnit(*unit);
    // The multiplier stays in the record even when there is no previous price to compute a floor
    // from.
    if (previous == nullptr || !(previous->LastECPM > 0.0)) return;
    record.previousECPM = previous->LastECPM;
    // Not rounded to two decimals like the text from FormatFloor: 2.01 times 1.25 is recorded as
    // about 2.5125, while the request carried "2.51".
    record.floorECPM = previous->LastECPM * m;
}
