/*
 * Builds a sequence's timeline before it plays. Append, Join and Insert funnel through Add, while
 * intervals and callbacks edit the core directly; each of them first passes Editable, which turns
 * away a dead core or one already placed. Two cursors on the shared core carry state from call to
 * call: `duration`, where the next append lands, and `joinAt`, where a joined tween starts. A
 * refused edit leaves the timeline as it was and the chain goes on.
 */
#include "platform/tween/Sequence.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenSystem.h"

namespace engine {
namespace {

using detail::SequenceCore;
using detail::TweenAccess;
using detail::TweenCore;

// The sequence still open for additions, or null (with the reason logged).
// `joining`: a tween may leave the tween list for it.
SequenceCore* Editable(const std::shared_ptr<TweenCore>& core, bool joining = false) {
    // An empty or finished handle gives null without a log line, so chained edits on it quietly do
    // nothing.
    if (!core || !core->Live()) return nullptr;
    if (core->placed) {
        Log::Warning("A sequence cannot change once it has begun playing");
        return nullptr;
    }
    if (Engine* engine = Engine::TryCurrent())
        if (auto* system = engine->FindSystem<TweenSystem>()) system->NoteChange(joining);
    // Whatever the edit, this sequence's length may grow inside the one holding it.
    core->TimingChanged();
    // The cast is unchecked: a Sequence must only ever hold a SequenceCore, as the ones from
    // Create do.
    return static_cast<SequenceCore*>(core.get());
}

// NaN, infinite and negative times all become 0, so no bad number gets into the timeline's sums.
double Seconds(float s) {
    return std::isfinite(s) && s > 0.0f ? s : 0.0;
}

}  // namespace

Sequence Sequence::Create() {
    // Start ignores the 0 for a sequence, whose length grows from its additions. Without an engine
    // the handle is empty, and later edits are no-ops.
    TweenHandle handle = TweenAccess::Start(std::make_shared<SequenceCore>(), 0.0f, nullptr);
    return Sequence(TweenAccess::Core(handle));
}

Sequence::operator TweenHandle() const {
    return TweenAccess::Handle(core_);
}

void Sequence::Add(TweenHandle tween, Place place, float at) {
    SequenceCore* sequence = Editable(core_, true);
    if (!sequence) return;
    const std::shared_ptr<TweenCore>& child = TweenAccess::Core(tween);
    if (!child || !child->Live()) {
        Log::Warning("A finished or empty tween cannot join a sequence");
        return;
    }
    if (child->parent) {
        Log::Warning("A tween is already part of a sequence");
        return;
    }
    if (child->placed) {
        Log::Warning("A tween that already plays cannot join a sequence");
        return;
    }
    // The child has no parent at this point, so it can only match the root of this tree, which may
    // be the sequence itself. Letting it in would close a ring and make walks up the parents
    // endless.
    for (TweenCore* c = sequence; c; c = c->parent) {
        if (c == child.get()) {
            Log::Warning("A sequence cannot contain itself");
            return;
        }
    }
    if (child->loops < 0) {
        Log::Warning("A tween inside a sequence cannot loop endlessly; it plays once");
        child->loops = 1;
    }
    double start = 0.0;
    switch (place) {
        case Place::End:
            start = sequence->duration;
            break;
        case Place::WithLast:
            start = sequence->joinAt;
            break;
        case Place::At:
            start = Seconds(at);
            break;
    }
    // If the last append started at 2 s, a Join starts at 2 as well and leaves `joinAt` there, so
    // several joins in a row share one start.
    if (place != Place::WithLast) sequence->joinAt = start;
    child->parent = sequence;
    // Pause and Play do not act on nested tweens, so a pause kept from before could not be lifted
    // any more.
    child->paused = false;
    sequence->AddTargetBits(child->targetBits);
    // The newcomer's targets have not been looked at as part of this tree.
    sequence->Root().deathsChecked = TweenCore::kNeverChecked;
    sequence->Insert({start, child, nullptr});
}

Sequence& Sequence::Append(TweenHandle tween) {
    Add(std::move(tween), Place::End, 0.0f);
    return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
    Add(std::move(tween), Place::WithLast, 0.0f);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenHandle tween) {
    Add(std::move(tween), Place::At, atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* sequence = Editable(core_)) {
        // The gap counts as the last item: with a length of 2 s, an interval of 1 s sets `joinAt`
        // to 2 and the length to 3, and a following Join plays during the gap.
        sequence->joinAt = sequence->duration;
        sequence->duration += Seconds(seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // `joinAt` is left alone, so a Join after a callback still lines up with the last tween or
    // interval.
    if (SequenceCore* sequence = Editable(core_))
        sequence->Insert({sequence->duration, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (SequenceCore* sequence = Editable(core_))
        sequence->Insert({Seconds(atSeconds), nullptr, std::move(callback)});
    return *this;
}

}  // namespace engine
