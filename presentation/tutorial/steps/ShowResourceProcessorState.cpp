/*
 * Waits five seconds, then plays three camera shots in a chain: supply, burger processor, sandwich
 * processor. Update starts each shot by activating its objects and setting two timers, one for the
 * particles and one for the shot's end. The end timer only moves the phase on, and the next Update
 * starts the following shot from it. The last one saves and raises the flag to leave. Exit
 * activates all three groups again, so the result does not depend on how far the tour got.
 */
#include "presentation/tutorial/steps/ShowResourceProcessorState.h"

#include <cstddef>

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/PickUpFromResourceSupplyState.h"

namespace tutorial {
namespace {

// Counted from zero: in a list of five, entries 0, 1, 2 and 4 are switched on and entry 3 is
// switched off. A list of three or fewer hides nothing.
constexpr std::size_t kHiddenSupplyObject = 3;

void ActivateAll(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& object : objects) engine::SetActive(object, true);
}

}  // namespace

bool ShowResourceProcessorState::LoadCompleted() const {
    return LoadProgress<ShowResourceProcessor>(ShowResourceProcessorKey) ==
           ShowResourceProcessor::COMPLETED;
}

void ShowResourceProcessorState::Start() {
    BaseState::Start();
    // The phase stays INIT here; Update looks at the flag first, so no shot is started.
    if (Tutorial::skipTutorial || LoadCompleted()) shouldGoToNextState = true;
}

std::shared_ptr<IState> ShowResourceProcessorState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    countdown -= engine::Time::deltaTime;
    // The countdown keeps falling after it passes zero, so it is the INIT test that stops the
    // first shot from starting again.
    if (countdown <= 0.0f && state == ShowResourceProcessor::INIT) {
        state = ShowResourceProcessor::CAMERA_SHOW_RESOURCE_SUPPLY_STARTED;
        ActivateResourceSupplyObjects();
        // This arrow is left on when the step ends; PickUpFromResourceSupplyState takes it down
        // once a box is picked up or dropped.
        SetActive(t->resourceSupplyPlatformArrow, true);
        t->SetDirArrowTarget(t->resourceSupplyPlatformTarget);
        t->ShowCamera("ResourceSupplyArea");
        After(particleDelay, &ShowResourceProcessorState::ShowSupplyParticles);
        // Particles come 0.4 seconds into a shot and its end at 2.0. With the first wait, the
        // shots start at about 5, 7 and 9 seconds and the step ends at about 11.
        After(cameraShowTime, &ShowResourceProcessorState::SupplyShown);
    } else if (state == ShowResourceProcessor::CAMERA_SHOW_BURGER_RESOURCE_FINISHED) {
        state = ShowResourceProcessor::CAMERA_SHOW_SANDWICH_RESOURCE_STARTED;
        ActivateSandwichProcessorObjects();
        t->ShowCamera("SandwichResourceArea");
        After(particleDelay, &ShowResourceProcessorState::ShowSandwichParticles);
        After(cameraShowTime, &ShowResourceProcessorState::SandwichShown);
    } else if (state == ShowResourceProcessor::CAMERA_SHOW_RESOURCE_SUPPLY_FINISHED) {
        state = ShowResourceProcessor::CAMERA_SHOW_BURGER_RESOURCE_STARTED;
        ActivateBurgerProcessorObjects();
        t->ShowCamera("BurgerResourceArea");
        After(particleDelay, &ShowResourceProcessorState::ShowBurgerParticles);
        After(cameraShowTime, &ShowResourceProcessorState::BurgerShown);
    }
    return nullptr;
}

void ShowResourceProcessorState::ShowSupplyParticles() {
    SetActive(t->resourceSupplyParticles, true);
}

// Changes nothing on screen: the next Update sees this phase and starts the burger shot.
void ShowResourceProcessorState::SupplyShown() {
    state = ShowResourceProcessor::CAMERA_SHOW_RESOURCE_SUPPLY_FINISHED;
}

void ShowResourceProcessorState::ShowBurgerParticles() {
    SetActive(t->burgerResourceParticles, true);
}

void ShowResourceProcessorState::BurgerShown() {
    state = ShowResourceProcessor::CAMERA_SHOW_BURGER_RESOURCE_FINISHED;
}

void ShowResourceProcessorState::ShowSandwichParticles() {
    SetActive(t->sandwichResourceParticles, true);
}

void ShowResourceProcessorState::SandwichShown() {
    // The sandwich shot is the last, so it goes straight to COMPLETED. Progress is saved only
    // here, so a player who quits during the tour gets it from the start again.
    state = ShowResourceProcessor::COMPLETED;
    SaveProgress(ShowResourceProcessorKey, state);
    shouldGoToNextState = true;
}

void ShowResourceProcessorState::ActivateResourceSupplyObjects() {
    // Runs at the supply shot and again in Exit, and each run leaves the same entry off.
    const auto& objects = t->resourceSupplyPlatformObjects;
    for (std::size_t i = 0; i < objects.size(); ++i)
        SetActive(objects[i], i != kHiddenSupplyObject);
    SetActive(t->resourceTruck, true);
}

void ShowResourceProcessorState::ActivateBurgerProcessorObjects() {
    ActivateAll(t->burgerResourceProcessorObjects);
}

void ShowResourceProcessorState::ActivateSandwichProcessorObjects() {
    ActivateAll(t->sandwichResourceProcessorObjects);
}

// Leaves out particles, arrows and cameras, which belong to the shots alone.
void ShowResourceProcessorState::ActivateAllObjects() {
    ActivateResourceSupplyObjects();
    ActivateBurgerProcessorObjects();
    ActivateSandwichProcessorObjects();
}

void ShowResourceProcessorState::Exit() {
    // A skip or a returning player still gets the whole kitchen.
    ActivateAllObjects();
}

std::shared_ptr<BaseState> ShowResourceProcessorState::GetNextState() {
    return std::make_shared<PickUpFromResourceSupplyState>(t, p);
}

}  // namespace tutorial
