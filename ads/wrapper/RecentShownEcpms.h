#pragma once

#include <vector>

struct Ilrd;

// The eCPMs of the last shown interstitial and rewarded ads, oldest first,
// kept across runs in the SDK file "recent_shown_ecpms" as
// {"interstitialEcpms": [...], "rewardedEcpms": [...]}. Every interstitial
// and rewarded ad record carries the window of each list. Main thread.
class RecentShownEcpms {
public:
    static constexpr int MaxWindow = 20;

    // Finite, above 0 and at most 10000.
    static bool IsValid(double ecpm);
    // Remote "mendora_recent_shown_ecpm_count" clamped to 1 ... 20.
    static int WindowSize();

    // Reads the file into each list that is still empty; only the first call
    // of a run reads. A damaged file is logged and deleted.
    void LoadOnce();
    // A displayed ad's eCPM: a valid one is appended, the list cut to the
    // window and both lists written.
    void RecordInterstitial(double ecpm) { Record(interstitial_, ecpm); }
    void RecordRewarded(double ecpm) { Record(rewarded_, ecpm); }
    // Copies of each list's window onto the record, when not empty.
    void AttachTo(Ilrd& record) const;
    // The mean of the rewarded window; 0 when it is empty.
    double RecentRewardedAverage() const;

    const std::vector<double>& Interstitial() const { return interstitial_; }
    const std::vector<double>& Rewarded() const { return rewarded_; }
    bool Loaded() const { return loaded_; }

private:
    void Record(std::vector<double>& list, double ecpm);
    void Persist() const;
    static std::vector<double> Window(const std::vector<double>& list);

    std::vector<double> interstitial_;
    std::vector<double> rewarded_;
    bool loaded_ = false;
};
