#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/postbid/PostbidResolvedChain.h"

struct Ilrd;

// What the chain keeps about one of its units, in chain order.
struct PostBidAdUnitState {
    int Index = 0;  // 0 = the chain's first unit
    std::string Id;
    bool IsActive = true;   // not consulted
    double LastECPM = 0.0;  // of the unit's last load; 0 before any
    int RetryAttempts = 0;  // used in the current cycle
    int MaxRetryCount = 1;  // per cycle; -1 = unlimited
    int ConsecutiveFailCycles = 0;
    int MaxConsecutiveFailCycles = 0;  // -1 = never counted
    double FloorMultiplier = 0.0;      // applied to the previous unit's eCPM
    double LastLoadFloorMultiplier = 0.0;
    std::string PostbidAdUnitName;
    bool DynamicMultiplierEnabled = false;
    bool PersistDynamicMultiplier = false;
    double BaseMultiplier = 0.0;
    double MinMultiplier = 0.0;
    double MaxMultiplier = 0.0;
    double StepUp = 0.0;
    double StepDown = 0.0;
};

struct PostBidConfig {
    bool PostBidEnabled = false;
    std::vector<PostBidAdUnitState> Units;
    bool DisableUnitAfterConsecutiveFailCycles = false;
    bool FailApplyNextCycle = false;
    bool MidMultRetries = false;

    bool IsFlowActive() const { return PostBidEnabled && !Units.empty(); }
};

// One format's post-bid chain: up to three units loaded one after the other,
// each floored by the eCPM the previous one just achieved, with per-cycle
// retries, consecutive fail cycles and an optional dynamic floor multiplier
// kept across runs in the SDK file "postbid_dynamic_multiplier_<format>_<slot>".
// Main thread.
class PostBidAdUnitManager {
public:
    // Unit id, extra parameter key, floor as text.
    using FloorCallback =
        std::function<void(const std::string&, const std::string&, const std::string&)>;
    using ReadyQuery = std::function<bool(const std::string&)>;

    PostBidConfig Config;
    std::map<std::string, bool> AdUnitStatus;  // not used
    FloorCallback OnApplyFloorPrice;
    int cycleStartIndex = 0;

    // The chain's manager, or null when no unit is enabled with an id.
    static std::unique_ptr<PostBidAdUnitManager> Create(const PostbidResolvedChain& chain,
                                                        FloorCallback onApplyFloorPrice);

    // ---- Unit queries (null when there is none) ----
    PostBidAdUnitState* GetUnit(const std::string& id);
    PostBidAdUnitState* GetNextUnit(const PostBidAdUnitState& unit);
    PostBidAdUnitState* GetPreviousUnit(const PostBidAdUnitState& unit);
    // The unit at the cycle start.
    PostBidAdUnitState* GetFirstUnit();
    PostBidAdUnitState* GetChainFirstUnit();
    bool IsFirstUnit(const std::string& id) const;
    // From the last unit down to the cycle start, the first `isReady` accepts.
    PostBidAdUnitState* GetHighestPriorityReadyUnit(const ReadyQuery& isReady);
    // The same down to the chain's first unit.
    PostBidAdUnitState* GetAnyReadyUnit(const ReadyQuery& isReady);

    // ---- Cycle ----
    void SetCycleStartUnit(const std::string& id);
    void ResetCycle();

    // ---- Floors and results ----
    // Applies the unit's floor (when it has one) through OnApplyFloorPrice under
    // the remote floor parameter key, then always calls `load`. A unit without
    // a floor keeps whatever floor the mediation SDK was last given for it.
    void LoadWithEcpmFloor(const std::string& id,
                           const std::function<void(const std::string&)>& load);
    // The floor of a unit as text with two decimals; none for the first unit,
    // without a previous eCPM or with a floor of 0.
    std::optional<std::string> FloorPriceText(const PostBidAdUnitState& unit);
    bool IsEcpmValid(const PostBidAdUnitState& unit, double ecpm);
    void UpdateLastEcpm(PostBidAdUnitState& unit, double ecpm);
    // The retry decision after a failed load: true means load the unit again.
    bool HasRetryAttemptsLeft(PostBidAdUnitState& unit);
    void ResetEcpm(PostBidAdUnitState& unit) { unit.RetryAttempts = 0; }
    bool IsUnitDisabledDueToConsecutiveFails(const PostBidAdUnitState& unit) const;
    void AddConsecutiveFailCycle(PostBidAdUnitState& unit);
    static bool IsDynamicMultiplierEnabled(const PostBidAdUnitState& unit);

    // v rounded to 4 decimals, halves away from zero; v <= 0 unchanged.
    static double NormalizeFloorMultiplier(double v);
    // Normalises all three; min below it, max above it.
    static double Clamp(double v, double min, double max);
    // Two decimals, from the value's 15-significant-digit decimal form,
    // halves away from zero ("0.13" for 0.125).
    static std::string FormatFloor(double value);
    // "postbid_dynamic_multiplier_rewarded_c" for "postbid_rewarded_adunit_c".
    static std::string MultiplierFileName(const std::string& slotName);
    // The persisted multiplier when it lies in [min, max] and is positive;
    // anything else in the file clears it.
    static std::optional<double> LoadPersistedMultiplier(const PostBidAdUnitState& unit);

    // The normalised multiplier when positive, else 0.
    static double PositiveMultiplier(double multiplier);

    // The post-bid members of a record for a unit of this chain: the slot
    // name, the dynamic multiplier (`multiplier` when given and positive,
    // else the unit's own) and, `withFloor`, the previous eCPM and the floor.
    void ApplyPostbidIlrd(Ilrd& record, const std::string& id, std::optional<double> multiplier,
                          bool withFloor);

private:
    void StepMultiplier(PostBidAdUnitState& unit, bool up);
    void PersistMultiplier(const PostBidAdUnitState& unit) const;
    // The max-retry rule: counts one attempt and answers retry, or gives up.
    static bool MaxRetryRule(PostBidAdUnitState& unit);
};
