#pragma once

#include <memory>

#include "core/IState.h"

namespace v2 {
class Player;
}

namespace v2::order {

// Tray empty: hidden, "isCarryingFood" off.
class IdleState : public IState {
public:
    Player* p = nullptr;

    explicit IdleState(Player* player) : p(player) {}
    void Start() override;
    void Exit() override {}
    std::shared_ptr<IState> Update() override;
};

// Something carried: tray shown; emptying it may show an interstitial.
class ServeState : public IState {
public:
    Player* p = nullptr;

    explicit ServeState(Player* player) : p(player) {}
    void Start() override;
    void Exit() override {}
    std::shared_ptr<IState> Update() override;
};

}  // namespace v2::order
