#pragma once

#include <memory>

namespace engine {
struct MediationAdInfo;
}

// Accumulates ad revenue and passes it on to the app-events service as a
// purchase once it reaches the threshold: the first time within the
// install's first 24 hours, from then on every `frequency` (a percentage of
// the first threshold) for the rest of the install's life. Totals and flags
// persist in the preferences. One per run; main thread.
class RevenueForwardingUtils {
public:
    static constexpr const char* Tag = "RevenueForwardingUtils";
    static constexpr const char* LifeTimeRevenueKey = "ltv_storage_key";
    static constexpr const char* RevenueToSendKey = "revenue_to_send_key";
    static constexpr const char* UnlockedKey = "revenue_forwarding_lock_key";
    static constexpr const char* FirstForwardKey = "first_forward_key";
    static constexpr const char* ForwardingEvent = "app_events_revenue_forwarding";
    static constexpr long long FirstDayMilliseconds = 86'400'000;

    // Created by the first call with its arguments (US dollars, percent);
    // later calls return the same forwarder and ignore theirs.
    static RevenueForwardingUtils& GetInstance(double threshold, int frequencyPercentage);
    // The forwarder of this run, or null before the first GetInstance.
    static RevenueForwardingUtils* Existing();
    // Forgets the forwarder, so the next GetInstance reads the preferences again.
    static void ResetForTests();

    // One paid impression.
    void UpdateRevenue(const engine::MediationAdInfo& adInfo);
    void UpdateRevenue(float revenue);

    double Threshold() const { return _threshold; }
    double Frequency() const { return _frequency; }
    double RevenueToSend() const { return _revenueToSend; }
    double LifeTimeRevenue() const { return _lifeTimeRevenue; }
    bool IsUnlocked() const { return _isRevenueForwardingUnlocked; }
    bool HasForwarded() const { return _firstForwarding; }

    struct Key;  // only GetInstance creates one
    RevenueForwardingUtils(const Key&, double threshold, int frequencyPercentage);

private:
    static std::unique_ptr<RevenueForwardingUtils>& Slot();
    // Within the first 24 hours after the SDK's first open.
    static bool IsFirstDay();
    void Forward();

    double _threshold = 0.0;
    double _frequency = 0.0;
    double _revenueToSend = 0.0;
    double _lifeTimeRevenue = 0.0;
    bool _isRevenueForwardingUnlocked = false;
    bool _firstForwarding = false;
};
