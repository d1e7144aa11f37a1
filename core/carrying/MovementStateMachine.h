#pragma once

#include "core/StateMachine.h"
#include "platform/Ref.h"

class CameraTutorial;

namespace v2 {

class Player;

// Standing or walking; starts standing.
class MovementStateMachine : public StateMachine {
public:
    Player* player = nullptr;  // the owner; outlives the machine
    engine::Ref<CameraTutorial> camTutorial;

    MovementStateMachine(Player* p, CameraTutorial* cam);
    void Start() override;
};

}  // namespace v2
