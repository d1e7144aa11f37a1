#pragma once

#include <memory>

#include "core/IState.h"
#include "platform/Ref.h"

class CameraTutorial;

namespace v2 {
class Player;
}

namespace v2::movement {

// True while something holds the player still: a tutorial shot, the world
// map or the wheel of fortune.
bool IsMovementBlocked();

class IdleState : public IState {
public:
    Player* p = nullptr;
    engine::Ref<CameraTutorial> camTutorial;

    IdleState(Player* player, CameraTutorial* cam);
    void Start() override {}
    void Exit() override {}
    std::shared_ptr<IState> Update() override;
};

class MoveState : public IState {
public:
    Player* p = nullptr;
    engine::Ref<CameraTutorial> camTutorial;

    MoveState(Player* player, CameraTutorial* cam);
    void Start() override {}
    void Exit() override {}
    std::shared_ptr<IState> Update() override;

private:
    void Move();
};

}  // namespace v2::movement
