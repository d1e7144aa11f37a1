/*
 * Grows a rival from a single float score. Start rebuilds the score from the player's lifetime
 * money, subscribes to money increases, which add a share to it, and launches the routine that
 * turns it into parts, tables and waiters. Each kind is counted against the full earned score, so
 * buying one kind takes nothing from the others. Each pass derives its targets from the score
 * again rather than from the previous pass.
 */
#include "growth/RivalPlatform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Score.h"
#include "growth/NavigationBaker.h"
#include "platform/SaveFile.h"

namespace {

int LifetimeMoney() {
    const Score* wallet = Score::I();
    return wallet ? wallet->lifetimeScore : 0;
}

// How many of `price` fit in `earned`; nothing for a price that is not positive.
int Affordable(int earned, int price) {
    // Whole units only: 250 earned at a price of 100 gives 2. The price test also prevents a
    // division by zero.
    return price > 0 ? earned / price : 0;
}

int Capped(int count, std::size_t listSize) {
    return std::min(count, static_cast<int>(listSize));
}

void Activate(const engine::Ref<engine::GameObject>& object) {
    if (object && !object->ActiveSelf()) object->SetActive(true);
}

}  // namespace

void RivalPlatform::Start() {
    // The score has to be set before the two calls below, which read it to decide what exists at
    // the start.
    scoreFloat = LoadScore();
    scoreHandle_ = Score::onScoreIncreases.Subscribe(
        this, [this](int amount) { OnPlayerScoreIncreases(amount); });
    EnablePartsAndTables(platformSettings);
    SpawnWaiters(platformSettings);
    routine_ = StartCoroutine(UpdateTablesAndExtends());
}

void RivalPlatform::OnDisable() {
    // The handler captures this object, so the event must not keep it once the rival is disabled.
    Score::onScoreIncreases.Unsubscribe(scoreHandle_);
}

void RivalPlatform::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void RivalPlatform::OnApplicationQuit() {
    Save();
}

engine::Vector3 RivalPlatform::GetFoodPickupPoint(int index) {
    return WaiterFoodPickupPoint(index);
}

engine::Routine RivalPlatform::UpdateTablesAndExtends() {
    while (true) {
        EnablePartsAndTables(platformSettings);
        SpawnWaiters(platformSettings);
        co_await engine::WaitForSeconds(UpdateSeconds);
    }
}

void RivalPlatform::OnPlayerScoreIncreases(int increase) {
    // The bracket is chosen by the player's total lifetime money, not by the size of this
    // increase. Without brackets the score stays as it is.
    if (auto bracket = platformSettings.GetProgressDataForScore(LifetimeMoney()))
        scoreFloat += bracket->CalculateIncome(static_cast<float>(increase));
}

int RivalPlatform::EarnedScore(float score, int initialScore) {
    const double earned = std::nearbyint(static_cast<double>(score) - initialScore);
    if (!(earned > 0.0)) return 0;  // also not a number
    // Clamped before the cast, because converting a double beyond the int range is undefined.
    return earned >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(earned);
}

int RivalPlatform::GetEarnedLifeTimeScore() const {
    return EarnedScore(scoreFloat, platformSettings.InitialScore());
}

void RivalPlatform::EnablePartsAndTables(const RivalPlatformSettings& settings) {
    const RivalPlatformRemoteConfig values = settings.Values();
    const int earned = EarnedScore(scoreFloat, values.initialScore);
    const int parts =
        Capped(Affordable(earned, values.extendPartPrice), extendPartsToActivate.size());
    int tables = Capped(Affordable(earned, values.tablePrice), tablesToActivate.size());

    const auto partCount = static_cast<int>(extendPartsToActivate.size());
    const auto markerCount = static_cast<int>(extendAreaIndicators.size());
    for (int k = 1; k <= parts; ++k) {
        engine::GameObject* part = extendPartsToActivate[static_cast<std::size_t>(k - 1)];
        if (part && !part->ActiveSelf()) {
            // Navigation is baked again only when a part has just been switched on, so passes that
            // change nothing skip that work.
            part->SetActive(true);
            NavigationBaker::I()->Bake();
        }
        if (extendAreaIndicators.empty()) continue;
        // Marker k - 1 belongs to the part just handled and goes off, and the next one comes on.
        // With 3 parts and 3 markers, 2 bought parts leave the third marker showing; the last part
        // has no successor to mark.
        if (k - 1 < markerCount)
            if (engine::GameObject* done = extendAreaIndicators[static_cast<std::size_t>(k - 1)])
                done->SetActive(false);
        if (k != partCount && k < markerCount)
            Activate(extendAreaIndicators[static_cast<std::size_t>(k)]);
    }

    // Widened before multiplying, so a large scene value cannot overflow.
    const long long allowed = static_cast<long long>(parts) * std::max(0, tableCountPerExtend);
    // Tables need room on bought parts: with 2 parts and 2 tables per part, 7 affordable tables
    // are cut to 4, and with no part there are none.
    tables = static_cast<int>(std::min<long long>(tables, allowed));
    for (int i = 0; i < tables; ++i) Activate(tablesToActivate[static_cast<std::size_t>(i)]);
}

void RivalPlatform::SpawnWaiters(const RivalPlatformSettings& settings) {
    const RivalPlatformRemoteConfig values = settings.Values();
    const int wanted = Affordable(EarnedScore(scoreFloat, values.initialScore), values.waiterPrice);
    // totalWaiterCount lasts between passes, so only the shortfall is created: with 3 wanted and 1
    // present, two are added and the loop stops at 3, or earlier at the maximum.
    for (int i = 0;
         i < wanted && totalWaiterCount < values.maxWaiterNumber && totalWaiterCount < wanted;
         ++i) {
        InstantiateWaiter();
        ++totalWaiterCount;
    }
}

float RivalPlatform::LoadScore() {
    // The stored score is never read back: every start rebuilds it from the
    // player's lifetime money with new draws, so the rival keeps pace.
    return CalculateScoreOnFirstLoad();
}

float RivalPlatform::CalculateScoreOnFirstLoad() {
    const RivalPlatformRemoteConfig values = platformSettings.Values();
    double result = values.initialScore;
    double below = LifetimeMoney();
    // Walks from the highest threshold down, so each slice of money is counted once; this relies
    // on ascending brackets. With thresholds 0 and 1000, lifetime money 1500 and draws of 0.1 and
    // 0.2, it adds 500 * 0.2 and then 1000 * 0.1, 200 in all.
    for (auto it = values.progressDatas.rbegin(); it != values.progressDatas.rend(); ++it) {
        const double threshold = it->minPlayerScoreForActivation;
        if (threshold < below) {
            result += it->GetIncomePercentage() * (below - threshold);
            below = threshold;
        }
    }
    return static_cast<float>(result);
}

void RivalPlatform::Save() {
    // The key contains the display name in force, so a remote entry that changes the name also
    // changes where the score is stored.
    engine::SaveFile().Save(SaveKey(), scoreFloat);
}

int RivalPlatform::ActivePartCount() const {
    return static_cast<int>(std::count_if(
        extendPartsToActivate.begin(), extendPartsToActivate.end(),
        [](const engine::Ref<engine::GameObject>& part) { return part && part->ActiveSelf(); }));
}
