/*
 * Draws its numbers from one process-wide Mersenne Twister through NextUInt, so each draw moves
 * the sequence on for all callers. Repeating a run takes the same seed and the same order of
 * calls. Points in a circle or sphere are found by rejection, so one point can use up several
 * rounds of draws.
 */
#include "platform/Random.h"

#include <random>

namespace engine {
namespace {

struct State {
    uint32_t seed = 12345;
    std::mt19937 generator{12345};
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    TheState().seed = seed;
    TheState().generator.seed(seed);
}

uint32_t Random::Seed() { return TheState().seed; }

uint32_t Random::NextUInt() { return static_cast<uint32_t>(TheState().generator()); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference of two ints can overflow int. With span 10, a draw
    // of 2^31 gives (2^31 * 10) >> 32 = 5, and the largest draw gives 9.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the mapping independent of the standard library.
    uint64_t pick = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(pick));
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // The + 1 makes maxInclusive reachable. Over the full int range the span is 2^32, and the
    // product still fits in 64 bits.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    uint64_t pick = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(pick));
}

float Random::Value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        // Points within 0.001 of the centre are drawn again, as they are too short to give a
        // dependable direction.
        if (p.SqrMagnitude() > 1e-6f) return p.Normalized();
    }
}

}  // namespace engine
