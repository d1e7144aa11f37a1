/*
 * Moves the ball out and back in a coroutine that starts a new tween sequence each step, with the
 * axis and timing taken from one of two constant loops.
 */
#include "growth/scenery/BasketballPlayer.h"

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

struct Loop {
    engine::TweenHandle (*move)(engine::Transform*, float, float);
    float moveSeconds;  // each way
    float stepSeconds;  // from one step's start to the next
};

// A step must outlast both moves, or the relative moves would overlap. Here 2 * 0.3 = 0.6 s fits
// in 0.62 s.
constexpr Loop kDribbling{&engine::Tween::MoveLocalY, 0.3f, 0.62f};
constexpr Loop kStanding{&engine::Tween::MoveLocalZ, 0.37f, 0.8f};

}  // namespace

void BasketballPlayer::Start() {
    if (ball) StartCoroutine(Bounce());
}

engine::Routine BasketballPlayer::Bounce() {
    // Chosen once: a later change of isDribbling does not affect a running loop.
    const Loop& loop = isDribbling ? kDribbling : kStanding;
    while (ball) {
        engine::Transform* at = ball->transform;
        // Relative moves: each starts from wherever the ball is when it begins.
        engine::Sequence::Create()
            .Append(loop.move(at, -BallTravel, loop.moveSeconds)
                        .SetRelative()
                        .SetEase(engine::Ease::Linear))
            .Append(loop.move(at, BallTravel, loop.moveSeconds)
                        .SetRelative()
                        .SetEase(engine::Ease::Linear))
            .SetTarget(ball.Get());
        co_await engine::WaitForSeconds(loop.stepSeconds);
    }
}
