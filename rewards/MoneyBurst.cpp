/*
 * Launches 28 copies of an icon one after another, waits for the chosen settle time, then credits
 * the wallet once and saves. Each icon flies on its own tween sequence and destroys itself at the
 * end, so the routine never tracks them. A missing template or failed copy just skips that icon,
 * and the payment still follows.
 */
#include "rewards/MoneyBurst.h"

#include "core/SaveManager.h"
#include "core/Score.h"
#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kStartSizeFactor = 0.8f;
constexpr float kOutwardSizeFactor = 1.1f;
constexpr float kArrivalSizeFactor = 0.65f;
constexpr int kSettleBeats = 4;
constexpr float kBeatSeconds = 0.25f;
constexpr float kHalfSecond = 0.5f;

engine::Vector2 Anchored(const engine::Ref<engine::RectTransform>& rect) {
    return rect ? rect->AnchoredPosition() : engine::Vector2{};
}

}  // namespace

void MoneyBurst::LaunchIcon() const {
    if (!iconTemplate) return;
    engine::GameObject* icon = engine::Instantiate(iconTemplate.Get(), parent.Get());
    if (!icon) return;
    icon->transform->SetLocalPosition({});
    icon->transform->SetLocalRotation(engine::Quaternion::identity());
    engine::RectTransform* rect = engine::EnsureRectTransform(icon);
    const engine::Vector2 from = Anchored(start);
    const engine::Vector2 at = from + engine::Random::InsideUnitCircle() * SpreadRadius;
    rect->SetAnchoredPosition(at);
    // Drawn in this order so a seeded run gives the same flight.
    const float secondLeg = engine::Random::Range(0.5f, 0.9f);
    const float firstLeg = engine::Random::Range(0.7f, 0.9f);
    // Sized from the template's rectangle, or from the copy's own when the template has none.
    const auto* model = iconTemplate->GetComponent<engine::RectTransform>();
    const engine::Vector2 size =
        (model ? model->SizeDelta() : rect->SizeDelta()) * kStartSizeFactor;
    rect->SetSizeDelta(size);
    // The first leg doubles the random offset: an icon 100 units right of the start drifts to 200,
    // then flies to the aim. A template width of 100 begins at 80, grows to 88 and lands at 52.
    engine::Sequence::Create()
        .Append(engine::Tween::AnchorPos(rect, from + (at - from) * 2.0f, firstLeg))
        .Join(engine::Tween::SizeDelta(rect, size * kOutwardSizeFactor, firstLeg))
        .Append(engine::Tween::AnchorPos(rect, Anchored(aim), secondLeg))
        .Join(engine::Tween::SizeDelta(rect, size * kArrivalSizeFactor, secondLeg))
        .OnComplete([icon] { engine::Destroy(icon); })
        .SetTarget(icon);
}

// The burst is taken by value because the routine outlives the call that starts it; a reference to
// a caller's local would dangle after the first wait.
engine::Routine MoneyBurst::Run(MoneyBurst burst, int amount) {
    for (int i = 0; i < IconCount; ++i) {
        burst.LaunchIcon();
        co_await engine::WaitForSeconds(IconIntervalSeconds);
    }
    // The settle time is 0.5 or 1 second, while a flight takes at least 1.2, so the credit does
    // not wait for the last icons to land.
    if (burst.settle == Settle::HalfSecond) {
        co_await engine::WaitForSeconds(kHalfSecond);
    } else {
        for (int beat = 0; beat < kSettleBeats; ++beat) {
            if (engine::Haptics::IsEnabled()) engine::Haptics::Light();
            co_await engine::WaitForSeconds(kBeatSeconds);
        }
    }
    if (burst.payment == Payment::ChestBoost)
        Score::I()->ChestBoostScoreIncrease(amount);
    else
        Score::I()->OfflineScoreIncrease(amount);
    // A granted prize is on disk at once, not at the next autosave: the wheel's
    // cooldown and the quit time that priced the offline bonus are saved already.
    SaveManager::I()->SavePurchase();
}
