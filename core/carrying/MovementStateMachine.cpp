/*
 * Starts the player's movement in IdleState, handing it the player and tutorial camera that the
 * states pass on to each other.
 */
#include "core/carrying/MovementStateMachine.h"

#include "core/carrying/MovementStates.h"
#include "presentation/camera/CameraTutorial.h"

namespace v2 {

MovementStateMachine::MovementStateMachine(Player* p, CameraTutorial* cam)
    : player(p), camTutorial(cam) {}

void MovementStateMachine::Start() {
    SetState(std::make_shared<movement::IdleState>(player, camTutorial.Get()));
    state->Start();
}

}  // namespace v2
