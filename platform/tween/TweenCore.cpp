/*
 * Moves tweens, and timelines of nested tweens, to a requested playhead time. GotoAcross takes the
 * moves that the inline Goto passes on, walks them loop by loop and shows each stop through the
 * virtual Render. For a sequence, Render turns loop time into a timeline position, MovePlayhead
 * cuts the way there into pieces, and MoveStraight calls Goto on the nested tweens, so the same
 * path recurs at every depth. Callbacks can kill a tween mid-walk, so the walks test Dead before
 * they go on. Forward scans stop at the first later item and so depend on Insert keeping items
 * sorted.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <limits>

namespace engine::detail {

// A quaternion and its negation are the same rotation, so a negative w is flipped first; this
// picks the turn of at most 180 degrees.
Algebra<Quaternion>::Turn Algebra<Quaternion>::TurnOf(Quaternion change) {
    // change^n as one turn of n times the angle about the same axis.
    Quaternion c =
        change.w < 0.0f ? Quaternion{-change.x, -change.y, -change.z, -change.w} : change;
    // Rounding can push w slightly past 1, where acos would yield NaN.
    float w = Mathf::Clamp(c.w, -1.0f, 1.0f);
    float halfAngle = std::acos(w);
    float s = std::sin(halfAngle);
    if (s < 1e-6f) return {};
    return {false, {c.x / s, c.y / s, c.z / s}, halfAngle};
}

Quaternion Algebra<Quaternion>::Offset(Quaternion v, const Turn& turn, long long n) {
    if (turn.none) return v;
    float degrees = 2.0f * turn.halfAngle * Mathf::Rad2Deg * static_cast<float>(n);
    // A quaternion repeats after 720 degrees, not 360, where its sign is flipped. A 90 degree
    // change over 9 loops gives 810, which wraps to 90.
    return (Quaternion::AngleAxis(std::fmod(degrees, 720.0f), turn.axis) * v).Normalized();
}

// Asks about loops after the current one: with 3 loops and `cycle` at 2 the answer is false even
// while that last loop still plays.
bool TweenCore::HasMoreCycles() const {
    if (!began) return true;
    int n = Loops();
    return n < 0 || cycle + 1 < n;
}

void TweenCore::SetTarget(const Object* object) {
    target = Ref<const Object>(object);
    hasTarget = object != nullptr;
    if (object) AddTargetBits(TargetBit(object->Id()));
}

void TweenCore::AddTargetBits(uint64_t bits) {
    // Sequences above get the bits too, so a test at the root covers the whole tree.
    for (TweenCore* c = this; c; c = c->parent) c->targetBits |= bits;
}

void TweenCore::TimingChanged() {
    for (TweenCore* c = this; c; c = c->parent) c->ForgetTimeline();
}

TweenCore& TweenCore::Root() {
    TweenCore* c = this;
    while (c->parent) c = c->parent;
    return *c;
}

void TweenCore::GotoAcross(double to, GotoOptions options) {
    const double total = Total();
    bool atEnd = false;
    if (to >= total - kTimeEpsilon) {
        to = total;
        atEnd = true;
    }
    // Below 0 only when a sequence plays back past this tween's place.
    if (placed && to == time) return;
    // The first placement counts as forward even for a negative time, since there is nothing to
    // play back yet.
    const bool forward = !placed || to >= time;
    placed = true;
    time = to;
    const double d = duration;
    const double q = to - delay;
    const bool silent = options.silent;

    if (forward) {
        if (q < 0.0 && !atEnd) return;  // still in the delay
        beforeStart = false;
        if (!began) {
            began = true;
            cycle = 0;
            cycleDone = false;
            Begin();
            if (Dead()) return;
        }
        const int n = Loops();
        // Each pass shows one loop. With delay 0.5, duration 1 and 3 loops, a first move to 2.0
        // gives q = 1.5: loop 0 is shown at its end and reported, then loop 1 is shown at 0.5.
        for (;;) {
            const double cycleStart = static_cast<double>(cycle) * d;
            if (!atEnd && q < cycleStart + d) {
                cycleDone = false;
                Render(cycle, q - cycleStart, silent);
                return;
            }
            Render(cycle, d, silent);
            if (Dead()) return;
            // A tween resting on a loop boundary renders that end again on its next move; the flag
            // keeps onStepComplete from running twice for it.
            if (!cycleDone) {
                cycleDone = true;
                if (!silent && onStepComplete) {
                    onStepComplete();
                    if (Dead()) return;
                }
            }
            if (n >= 0 && cycle + 1 >= n) {
                if (!completed) {
                    completed = true;
                    if (!silent && onComplete) onComplete();
                }
                return;
            }
            // An endless tween sent to infinity has no last loop, so without this exit the walk
            // would not end by itself.
            if (options.stopAtCycleEnd) return;
            if (!atEnd && q <= cycleStart + d) return;  // resting on the boundary
            ++cycle;
            cycleDone = false;
            BeginCycle();
            if (Dead()) return;
        }
    }

    if (!began) return;
    completed = false;
    for (;;) {
        const double cycleStart = static_cast<double>(cycle) * d;
        // The strict comparison makes an exact boundary belong to the end of the earlier loop,
        // matching where a forward move rests. Below loop 0 there is nothing to enter, so `within`
        // is held at 0.
        if (q > cycleStart || cycle == 0) {
            const double within = std::max(q - cycleStart, 0.0);
            if (within < d) cycleDone = false;
            beforeStart = q < 0.0;
            Render(cycle, within, silent);
            return;
        }
        Render(cycle, 0.0, silent);
        if (Dead()) return;
        --cycle;
        // This loop's end was already passed going forward, so it counts as reported until the
        // playhead moves inside the loop.
        cycleDone = true;
        EnterCycleFromEnd();
        if (Dead()) return;
    }
}

void TweenCore::CompleteNow() {
    if (!Live()) return;
    if (parent) {
        // A nested tween completes alone and stops; its sequence goes on without it.
        Goto(Total());
        killed = true;
        return;
    }
    if (busy) {  // called from one of its own callbacks: finish the step first
        completeRequested = true;
        return;
    }
    // With a needed target gone, the tween dies here without running its callbacks or setting a
    // value.
    if (MustDie(*this, [](const TweenCore& c) { return !c.target; })) {
        killed = true;
        return;
    }
    busy = true;
    if (Loops() < 0) {
        Goto(std::numeric_limits<double>::infinity(), {.silent = false, .stopAtCycleEnd = true});
        // Goto left the playhead at infinity; this puts it at the end of the current loop. Delay
        // 0.5, duration 2 and `cycle` 3 give 8.5.
        time = delay + static_cast<double>(cycle + 1) * duration;
        if (!Dead() && !completed) {
            completed = true;
            if (onComplete) onComplete();
        }
    } else {
        Goto(Total());
    }
    busy = false;
    if (!Dead()) completed = true;
}

void TweenCore::Release() {
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    ease.custom = nullptr;
}

// ---- SequenceCore ----

void SequenceCore::ForgetTimeline() {
    markFrom_ = 1.0;
    markNext_ = 0.0;
}

void SequenceCore::Insert(Item item) {
    ForgetTimeline();
    auto at = std::upper_bound(items.begin(), items.end(), item.start,
                               [](double t, const Item& i) { return t < i.start; });
    // Must be read before the move below empties `item`. A tween of total 3 placed at 2 ends at 5
    // and stretches a duration of 4 to 5.
    double end = item.start + (item.tween ? item.tween->Total() : 0.0);
    items.insert(at, std::move(item));
    duration = std::max(duration, end);
}

// Expects an item with a tween, not a callback. A further loop of this sequence or one above it
// would play the item again. Otherwise direction decides: for a tween over 1 to 3 with the
// playhead at 3, nothing remains going forward, but all of it remains going back.
bool SequenceCore::StillNeeds(const Item& item) const {
    for (const TweenCore* c = this; c; c = c->parent)
        if (c->HasMoreCycles()) return true;
    if (position < 0.0) return true;
    if (movingBack) return item.start < position - kTimeEpsilon;
    return item.start + item.tween->Total() > position + kTimeEpsilon;
}

void SequenceCore::Release() {
    TweenCore::Release();
    for (auto& item : items) {
        if (item.tween) {
            // Handles may still share the nested tween after the list lets go, so it has to read
            // as dead by itself.
            item.tween->killed = true;
            item.tween->Release();
        }
    }
    items.clear();
}

void SequenceCore::BeginCycle() {
    if (loopType == LoopType::Yoyo) return;  // the playhead turns around where it is
    // Rewinds the nested tweens without callbacks; the negative position set next lets callbacks
    // at time 0 run again in the new loop.
    MovePlayhead(0.0, true);
    position = -1.0;
}

void SequenceCore::EnterCycleFromEnd() {
    if (loopType == LoopType::Yoyo) return;
    position = 0.0;
    // Plays the timeline through silently so that the nested tweens stand at their ends, ready to
    // be played back.
    MovePlayhead(duration, true);
}

void SequenceCore::Render(long long n, double within, bool silent) {
    const double d = duration;
    double s = 0.0;
    if (d > 0.0) {
        const bool back = loopType == LoopType::Yoyo && (n & 1);
        if (ease.IsLinear()) {
            // Stays in doubles, while the eased branch goes through float progress. In a yoyo loop
            // of 4 seconds, 1 second into loop 1 lands at 3.
            s = back ? d - within : within;
        } else {
            // The clamp holds an overshooting ease at the ends of the timeline.
            s = std::clamp(double(ease.Apply(CycleProgress(n, within))) * d, 0.0, d);
        }
    }
    MovePlayhead(s, silent);
    if (!silent && onUpdate && !Dead()) onUpdate();
}

void SequenceCore::MovePlayhead(double to, bool silent) {
    // The move is cut at every start and end of a nested tween and at every
    // callback it crosses, so events keep timeline order even when one frame
    // (or a Complete) spans many of them.
    while (position != to) {
        const bool back = to < position;
        double next = to;
        if (back) {
            for (const Item& item : items) {
                const double end = item.tween ? item.start + item.tween->Total() : item.start;
                for (double mark : {item.start, end})
                    if (mark < position && mark > next) next = mark;
            }
        } else {
            // With items over 0 to 2 and 2 to 5, a move from 1 to 6 stops at 2, 5 and 6; the kept
            // span is searched anew after each mark reached.
            if (!(position >= markFrom_ && position < markNext_)) {
                markNext_ = NextMarkAfter(position);
                markFrom_ = position;
            }
            if (markNext_ < next) next = markNext_;
        }
        MoveStraight(next, silent);
        if (Dead()) return;
    }
}

double SequenceCore::NextMarkAfter(double from) const {
    double next = std::numeric_limits<double>::infinity();
    for (const Item& item : items) {
        // An item starting at or past the nearest mark so far, like every
        // item after it, has both marks there or later.
        if (item.start >= next) break;
        const double end = item.tween ? item.start + item.tween->Total() : item.start;
        for (double mark : {item.start, end})
            if (mark > from && mark < next) next = mark;
    }
    return next;
}

void SequenceCore::MoveStraight(double to, bool silent) {
    const double from = position;
    if (to >= from) {
        movingBack = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.start > to) break;
            if (item.tween) {
                TweenCore& t = *item.tween;
                if (t.killed) continue;
                double total = t.Total();
                double local = to - item.start;
                // Snapping to the exact total keeps rounding from leaving a nested tween just
                // short of completion.
                if (local >= total - kTimeEpsilon) local = total;
                // Already there (a finished tween, most often): Goto would do nothing.
                if (!(t.placed && local == t.time)) t.Goto(local, {.silent = silent});
            } else if (!silent && item.start > from && item.callback) {
                // Runs when from < start <= to. A callback at 2 runs on the move from 1 to 2 and
                // not again from 2 to 3.
                item.callback();
            }
            if (Dead()) return;
        }
    } else {
        movingBack = true;
        // Goes last to first, so where several tweens drive one value, the earliest writes last
        // and its value stands.
        for (std::size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            if (item.tween) {
                TweenCore& t = *item.tween;
                if (t.killed || !t.began) continue;
                double total = t.Total();
                // May be negative, which takes the nested tween back before its place and shows
                // its start.
                double local = std::min(to - item.start, total);
                t.Goto(local, {.silent = silent});
            } else if (!silent && item.start >= to && item.start < from && item.callback) {
                item.callback();
            }
            if (Dead()) return;
        }
    }
    // Set only after the items have moved, so callbacks during the move still see the old
    // position.
    position = to;
}

}  // namespace engine::detail
