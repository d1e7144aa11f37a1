/*
 * Loads the lifetime revenue figures from the preferences when the instance is created, then adds
 * each reported amount in memory and saves it at once, with ad revenue also passed on to the
 * revenue events.
 */
#include "sdk/events/LtvManager.h"

#include "platform/Preferences.h"
#include "sdk/events/QuilloEventUtils.h"

struct LtvManager::Key {};

std::unique_ptr<LtvManager>& LtvManager::Slot() {
    static std::unique_ptr<LtvManager> instance;
    return instance;
}

LtvManager& LtvManager::GetInstance() {
    std::unique_ptr<LtvManager>& slot = Slot();
    if (!slot) slot = std::make_unique<LtvManager>(Key{});
    return *slot;
}

void LtvManager::ResetForTests() {
    Slot().reset();
}

LtvManager::LtvManager(const Key&)
    : LifeTimeRevenue(engine::Preferences::GetFloat(LtvKey, 0.0f)),
      ConversionValue(engine::Preferences::GetInt(CvKey, -1)),
      IapLifetimeRevenue(engine::Preferences::GetFloat(IapLtvKey, 0.0f)) {
    // The flag has no key of its own: it follows from the stored purchase total, so a total of 0
    // loads as not a buyer.
    IsBuyer = IapLifetimeRevenue > 0.0f;
}

void LtvManager::UpdateRevenue(float rev) {
    LifeTimeRevenue += rev;
    engine::Preferences::SetFloat(LtvKey, LifeTimeRevenue);
    engine::Preferences::Save();
    // The total is updated and saved first, so event code that reads it already sees this
    // impression.
    QuilloEventUtils& events = QuilloEventUtils::GetInstance();
    events.SendRevenueEvents(rev);
    events.CheckDynamicEvents();
}

void LtvManager::UpdateIAPRevenue(float rev) {
    IsBuyer = true;
    IapLifetimeRevenue += rev;
    engine::Preferences::SetFloat(IapLtvKey, IapLifetimeRevenue);
    engine::Preferences::Save();
}

void LtvManager::UpdateConversionValue(std::int32_t value) {
    ConversionValue = value;
    engine::Preferences::SetInt(CvKey, value);
    engine::Preferences::Save();
}
