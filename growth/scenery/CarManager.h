#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Parked cars of which one can be shown at random; the scene (an animation
// event, say) calls in.
class CarManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> cars;

    // Hides every car, then shows one drawn uniformly; nothing without cars.
    void SelectCar();
    void HideCar();
};
