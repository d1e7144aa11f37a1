/*
 * Keeps haptic impulses in a per-engine system and announces each one through an event. Calls that
 * go through State() get null without a current engine and then do nothing or return a default;
 * played() goes straight to Engine::Current() instead.
 */
#include "platform/Haptics.h"

#include "platform/Engine.h"
#include "platform/Time.h"

namespace engine {
namespace {

// Per engine, so each run starts with the switch on and an empty record.
struct HapticsState : System {
    bool enabled = true;
    std::vector<HapticImpulse> impulses;
    Event<HapticKind> played;
};

HapticsState* State() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->GetSystem<HapticsState>() : nullptr;
}

}  // namespace

void Haptics::Play(HapticKind kind) {
    HapticsState* s = State();
    if (!s || !s->enabled) return;
    // Recorded before the event is raised, so a listener that calls Impulses() already finds this
    // one.
    s->impulses.push_back({kind, Time::time, Time::frameCount});
    s->played.Invoke(kind);
}

void Haptics::SetEnabled(bool enabled) {
    if (HapticsState* s = State()) s->enabled = enabled;
}

bool Haptics::IsEnabled() {
    HapticsState* s = State();
    return s ? s->enabled : true;
}

std::vector<HapticImpulse> Haptics::Impulses() {
    HapticsState* s = State();
    return s ? s->impulses : std::vector<HapticImpulse>{};
}

void Haptics::ClearImpulses() {
    if (HapticsState* s = State()) s->impulses.clear();
}

Event<HapticKind>& Haptics::played() {
    return Engine::Current().GetSystem<HapticsState>().played;
}

}  // namespace engine
