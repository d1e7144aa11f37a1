#pragma once

#include "presentation/tutorial/BaseState.h"

class Customer;

namespace tutorial {

// Points at the first customer until the player is close enough to serve.
class FirstCustomerServeState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstCustomerServeState"; }

    FirstCustomerServeState(Tutorial* t, engine::Ref<v2::Player> p, engine::Ref<Customer> c)
        : BaseState(t, std::move(p)), c(std::move(c)) {}

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // Within this distance the player serves the customer.
    static constexpr float ServeDistance = 3.0f;

    // Handed over by the pickup step; may be absent.
    engine::Ref<Customer> c;
};

}  // namespace tutorial
