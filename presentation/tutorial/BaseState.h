#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/IState.h"
#include "platform/Ref.h"

class Tutorial;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace v2 {
class Player;
}  // namespace v2

namespace tutorial {

// One tutorial step. It decides by itself when it is done and which step
// follows; a step whose saved progress says done completes as soon as it
// starts, so a returning player passes one finished step per frame. Steps are
// plain objects owned by the machine: what they schedule (delayed calls,
// listeners) holds them weakly and does nothing once the step is gone.
class BaseState : public IState {
public:
    // `t` outlives its steps: the machine that owns them lives in it.
    BaseState(Tutorial* t, engine::Ref<v2::Player> p) : t(t), p(std::move(p)) {}

    // Logs the step's name when asked to, then clears the direction arrow.
    void Start() override;
    void Exit() override {}
    // Consumes the tutorial's skipToNextState into shouldGoToNextState.
    std::shared_ptr<IState> Update() override;
    // Builds the following step with the same tutorial and player.
    virtual std::shared_ptr<BaseState> GetNextState() = 0;
    // The saved progress says this step is done.
    virtual bool LoadCompleted() const = 0;
    // Steps that stand still while a timed boost runs.
    virtual bool CanSkipUpdateFrames() const { return false; }
    // The step's class name.
    virtual std::string_view Name() const = 0;

    bool ShouldGoToNextState() const { return shouldGoToNextState; }

    // The two positions are nearer than `distance`; false when either is absent.
    static bool CompareDistance(const engine::Transform* a, const engine::Transform* b,
                                float distance);

protected:
    // The game manager's delayed call, running `action` on this step only while it lives.
    template <class Self>
    void After(float seconds, void (Self::*action)());
    // `action` wrapped to run on this step only while it lives.
    template <class Self>
    std::function<void()> WhileAlive(void (Self::*action)());

    Tutorial* t;
    engine::Ref<v2::Player> p;
    bool shouldGoToNextState = false;

private:
    static void Delay(float seconds, std::function<void()> action);
};

template <class Self>
std::function<void()> BaseState::WhileAlive(void (Self::*action)()) {
    std::weak_ptr<Self> self = std::static_pointer_cast<Self>(shared_from_this());
    return [self, action] {
        if (std::shared_ptr<Self> step = self.lock()) ((*step).*action)();
    };
}

template <class Self>
void BaseState::After(float seconds, void (Self::*action)()) {
    Delay(seconds, WhileAlive(action));
}

}  // namespace tutorial
