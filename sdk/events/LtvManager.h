#pragma once

#include <cstdint>
#include <memory>

// The player's lifetime revenue on the device: ad revenue of every paid
// impression, purchase revenue, the buyer flag and a conversion value, kept in
// the preferences. The setters change memory only; the Update calls persist.
// Main thread.
class LtvManager {
public:
    static constexpr const char* LtvKey = "LtvManagerltv_storage_key";
    static constexpr const char* CvKey = "LtvManagercv_history";
    static constexpr const char* IapLtvKey = "LtvManageriap_ltv_storage_key";

    static LtvManager& GetInstance();
    // Forgets the instance so the next use reads the preferences again (a new
    // run, or a test).
    static void ResetForTests();

    // One paid ad impression: adds to the total, then the revenue milestone for
    // this impression's amount and the dynamic events.
    void UpdateRevenue(float rev);
    // One purchase; makes the player a buyer. No milestone.
    void UpdateIAPRevenue(float rev);
    void UpdateConversionValue(std::int32_t value);

    struct Key;  // only GetInstance creates one
    explicit LtvManager(const Key&);

    float LifeTimeRevenue = 0.0f;
    std::int32_t ConversionValue = -1;
    bool IsBuyer = false;
    float IapLifetimeRevenue = 0.0f;

private:
    static std::unique_ptr<LtvManager>& Slot();
};
