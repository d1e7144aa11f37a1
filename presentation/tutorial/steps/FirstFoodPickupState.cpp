/*
 * Waits for the first order, points at the matching station and hands the customer on to the serve
 * step. Start subscribes to the order event, the handler fills c and firstFood, and Update polls
 * the player's tray for firstFood. Exit drops the subscription and switches off whatever the
 * handler lit.
 */
#include "presentation/tutorial/steps/FirstFoodPickupState.h"

#include "core/carrying/Player.h"
#include "core/service/Customer.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/FirstCustomerServeState.h"

namespace tutorial {

bool FirstFoodPickupState::LoadCompleted() const {
    return LoadProgress<CustomerServeOnboarding>(CustomerServeOnboardingKey) ==
           CustomerServeOnboarding::COMPLETED;
}

void FirstFoodPickupState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    // The lambda holds the step weakly: a shared pointer stored in the event would keep the step
    // alive until Exit unsubscribes.
    std::weak_ptr<FirstFoodPickupState> self =
        std::static_pointer_cast<FirstFoodPickupState>(shared_from_this());
    orderHandle =
        Customer::OnOrderSet.Subscribe([self](Customer* customer, engine::GameObject* food) {
            if (auto step = self.lock()) step->OnFirstOrder(customer, food);
        });
}

void FirstFoodPickupState::OnFirstOrder(Customer* customer, engine::GameObject* food) {
    // Set on the first order whatever its food, so a later order cannot replace the customer
    // handed to the next step.
    if (done) return;
    c = customer;
    const auto point = [this](const engine::Ref<engine::GameObject>& templ,
                              const engine::Ref<engine::GameObject>& arrow,
                              const engine::Ref<engine::GameObject>& target) {
        // Assigned before the arrow check, so a missing arrow costs the hint but not the tray test
        // in Update.
        firstFood = templ;
        if (!arrow) return;
        arrow->SetActive(true);
        t->SetDirArrowTarget(target);
    };
    if (food && food->CompareTag("Sandwich"))
        point(t->sandwichTemplate, t->sandwichArrow, t->sandwichTarget);
    else if (food && food->CompareTag("Burger"))
        point(t->burgerTemplate, t->burgerArrow, t->burgerTarget);
    done = true;
}

std::shared_ptr<IState> FirstFoodPickupState::Update() {
    BaseState::Update();
    // The skip flag is read again here, so raising it mid-step also ends the step.
    if (shouldGoToNextState || Tutorial::skipTutorial) return GetNextState();
    v2::Player* player = p.Get();
    if (firstFood && player && player->FindFoodOnTray(firstFood.Get())) return GetNextState();
    return nullptr;
}

void FirstFoodPickupState::Exit() {
    Customer::OnOrderSet.Unsubscribe(orderHandle);
    if (t->sandwichArrow) t->sandwichArrow->SetActive(false);
    if (t->burgerArrow) t->burgerArrow->SetActive(false);
    t->SetDirArrowTarget(nullptr);
}

std::shared_ptr<BaseState> FirstFoodPickupState::GetNextState() {
    // c is still empty when the step was skipped before an order came.
    return std::make_shared<FirstCustomerServeState>(t, p, c);
}

}  // namespace tutorial
