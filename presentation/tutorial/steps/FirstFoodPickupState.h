#pragma once

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "platform/GameObject.h"

class Customer;

namespace tutorial {

// Points at the station of the food the first customer ordered until the
// player carries one. Shares "CustomerServeOnboarding" with the serve step.
class FirstFoodPickupState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstFoodPickupState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // Listener of the customers' order event; only the first order counts.
    void OnFirstOrder(Customer* customer, engine::GameObject* food);

    engine::Ref<Customer> c;
    // The template of the ordered food; absent for a kind the step does not teach.
    engine::Ref<engine::GameObject> firstFood;
    bool done = false;

private:
    engine::EventHandle orderHandle;
};

}  // namespace tutorial
