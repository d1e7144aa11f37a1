#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ObjectDeaths.h"
#include "platform/Time.h"
#include "platform/tween/TweenCore.h"

namespace engine {
namespace {

using detail::SequenceCore;
using detail::TweenCore;

bool Matches(const TweenCore& core, const std::vector<ObjectId>& ids) {
    return core.hasTarget && std::find(ids.begin(), ids.end(), core.target.Id()) != ids.end();
}

uint64_t BitsOf(const std::vector<ObjectId>& ids) {
    uint64_t bits = 0;
    for (ObjectId id : ids) bits |= detail::TargetBit(id);
    return bits;
}

// Kills (or completes) the nested tweens of `sequence` that aim at `ids`,
// whose bits are `bits`.
int KillNested(SequenceCore& sequence, const std::vector<ObjectId>& ids, uint64_t bits,
               bool complete) {
    int count = 0;
    for (std::size_t i = 0; i < sequence.items.size(); ++i) {
        TweenCore* t = sequence.items[i].tween.get();
        if (!t || !(t->targetBits & bits) || t->killed) continue;
        if (Matches(*t, ids)) {
            // Completing may wait for the end of the tween's own step.
            if (complete)
                t->CompleteNow();
            else
                t->killed = true;
            ++count;
        } else if (t->IsSequence()) {
            count += KillNested(static_cast<SequenceCore&>(*t), ids, bits, complete);
        }
    }
    return count;
}

uint64_t Key(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

void CollectTargets(const TweenCore& core, std::vector<uint64_t>& out) {
    if (core.hasTarget) out.push_back(Key(core.target.Id()));
    if (!core.IsSequence()) return;
    for (const auto& item : static_cast<const SequenceCore&>(core).items)
        if (item.tween) CollectTargets(*item.tween, out);
}

bool AimsAt(const TweenCore& core, ObjectId id) {
    if (core.killed) return false;
    if (core.hasTarget && core.target.Id() == id) return true;
    if (!core.IsSequence()) return false;
    for (const auto& item : static_cast<const SequenceCore&>(core).items)
        if (item.tween && AimsAt(*item.tween, id)) return true;
    return false;
}

}  // namespace

TweenSystem::~TweenSystem() {
    // Handles may outlive the engine: they must find their tweens dead and
    // holding nothing that points into the freed world.
    for (auto& t : tweens_) {
        t->killed = true;
        t->Release();
    }
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> tween) {
    tween->ease.kind = tween->IsSequence() ? Ease::Linear : defaultEase;
    const bool hasTarget = tween->hasTarget;
    const ObjectId target = tween->target.Id();
    // A new tween begins on its first step even with game time stopped, and
    // the list's length alone cannot tell it from one that left.
    changed_ = true;
    tweens_.push_back(std::move(tween));
    if (hasTarget) NoteTarget(target);
}

void TweenSystem::NoteTarget(const Object* target) {
    if (target) NoteTarget(target->Id());
}

void TweenSystem::NoteTarget(ObjectId id) {
    constexpr std::size_t kUnsorted = 32;
    const uint64_t key = Key(id);
    if (Noted(key)) return;
    targets_.push_back(key);
    if (targets_.size() - targetsSorted_ < kUnsorted) return;
    if (targets_.size() > 2 * targetsAtRebuild_ + 64) {
        targets_.clear();
        for (const auto& t : tweens_) CollectTargets(*t, targets_);
        std::sort(targets_.begin(), targets_.end());
        targets_.erase(std::unique(targets_.begin(), targets_.end()), targets_.end());
        targetsAtRebuild_ = targets_.size();
    } else {
        const auto sortedEnd = targets_.begin() + static_cast<std::ptrdiff_t>(targetsSorted_);
        std::sort(sortedEnd, targets_.end());
        std::inplace_merge(targets_.begin(), sortedEnd, targets_.end());
    }
    targetsSorted_ = targets_.size();
}

bool TweenSystem::Noted(uint64_t key) const {
    const auto sortedEnd = targets_.begin() + static_cast<std::ptrdiff_t>(targetsSorted_);
    return std::binary_search(targets_.begin(), sortedEnd, key) ||
           std::find(sortedEnd, targets_.end(), key) != targets_.end();
}

bool TweenSystem::MayAim(const std::vector<ObjectId>& ids) const {
    return std::any_of(ids.begin(), ids.end(), [this](ObjectId id) { return Noted(Key(id)); });
}

void TweenSystem::Update() {
    // With game time stopped (an ad shows) a settled tween's step would end
    // at once on its unchanged playhead, so the whole pass can be spared.
    if (settled_ && !changed_ && Time::deltaTime == 0.0f && tweens_.size() == settledCount_ &&
        detail::ObjectDeathCount() == settledDeaths_)
        return;
    const auto targetGone = [](const TweenCore& c) { return !c.target; };
    const uint64_t deathsBefore = detail::ObjectDeathCount();
    bool allSettled = true;
    // The first tween to take out of the list; the count when none.
    const std::size_t count = tweens_.size();
    std::size_t firstLeaving = count;
    // Tweens started by callbacks during this pass wait for the next frame.
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* t = tweens_[i].get();
        if (t->parent || !t->Live()) {
            firstLeaving = std::min(firstLeaving, i);
            continue;
        }
        // Targets go absent only when objects die, so with no death since the
        // last look there is nothing to find in the (often deep) tween tree.
        const uint64_t deaths = detail::ObjectDeathCount();
        if (t->deathsChecked != deaths) {
            if (detail::MustDie(*t, targetGone)) {
                t->killed = true;
                firstLeaving = std::min(firstLeaving, i);
                continue;
            }
            t->deathsChecked = deaths;
        }
        if (t->paused) continue;
        const float dt = t->ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
        t->busy = true;
        t->Goto(t->time + dt);
        t->busy = false;
        if (t->completeRequested && t->Live()) t->CompleteNow();
        if (!t->Live()) firstLeaving = std::min(firstLeaving, i);
        allSettled = allSettled && t->placed && !t->ignoreTimeScale && !t->completeRequested;
    }
    // A tween that left the list after its own turn did so through a handle,
    // a join or a kill, which note where, so every tween before that and the
    // first that left in its own turn stays.
    const std::size_t from = std::min(sweepFrom_, firstLeaving);
    if (from < tweens_.size()) Sweep(from);
    sweepFrom_ = SIZE_MAX;
    settled_ = allSettled && !changed_ && tweens_.size() == count &&
               detail::ObjectDeathCount() == deathsBefore;
    settledCount_ = tweens_.size();
    settledDeaths_ = deathsBefore;
    changed_ = false;
}

void TweenSystem::Sweep(std::size_t from) {
    const auto kept = std::remove_if(tweens_.begin() + static_cast<std::ptrdiff_t>(from),
                                     tweens_.end(), [](const std::shared_ptr<TweenCore>& t) {
                                         if (t->parent) return true;  // its sequence owns it now
                                         if (t->Live()) return false;
                                         t->Release();
                                         return true;
                                     });
    tweens_.erase(kept, tweens_.end());
}

void TweenSystem::OnDestroyObject(GameObject* object) {
    if (tweens_.empty()) return;
    std::vector<ObjectId>& ids = destroyedIds_;
    ids.assign({object->Id(), object->transform->Id()});
    for (const auto& c : object->Components()) ids.push_back(c->Id());
    if (!MayAim(ids)) return;
    const auto destroyed = [&ids](const TweenCore& c) { return Matches(c, ids); };
    const uint64_t bits = BitsOf(ids);
    changed_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenCore* t = tweens_[i].get();
        // No tween in a tree without the bits can match, nor be killed by MustDie.
        if (!(t->targetBits & bits) || t->parent || !t->Live()) continue;
        if (detail::MustDie(*t, destroyed)) {
            t->killed = true;
            sweepFrom_ = std::min(sweepFrom_, i);
        }
    }
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const auto& t) { return !t->parent && t->Live(); }));
}

int TweenSystem::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    std::vector<ObjectId> ids{target->Id()};
    if (auto* go = dynamic_cast<const GameObject*>(target)) ids.push_back(go->transform->Id());
    if (!MayAim(ids)) return 0;
    const uint64_t bits = BitsOf(ids);
    changed_ = true;
    int count = 0;
    // By index: completing runs callbacks, which may start tweens.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenCore* t = tweens_[i].get();
        if (!(t->targetBits & bits) || t->parent || !t->Live()) continue;
        if (Matches(*t, ids)) {
            // Completing may wait for the end of the tween's own step.
            if (complete)
                t->CompleteNow();
            else
                t->killed = true;
            sweepFrom_ = std::min(sweepFrom_, i);
            ++count;
        } else if (t->IsSequence()) {
            count += KillNested(static_cast<SequenceCore&>(*t), ids, bits, complete);
        }
    }
    return count;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    const ObjectId id = target->Id();
    if (!Noted(Key(id))) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const auto& t) { return !t->parent && t->Live() && AimsAt(*t, id); });
}

}  // namespace engine
