#pragma once

#include "core/StateMachine.h"

namespace v2 {

class Player;

// The tray hidden while empty and shown while carrying; starts empty.
class OrderStateMachine : public StateMachine {
public:
    Player* player = nullptr;  // the owner; outlives the machine

    explicit OrderStateMachine(Player* p);
    void Start() override;
};

}  // namespace v2
