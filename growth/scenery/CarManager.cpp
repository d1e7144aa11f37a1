/*
 * Hides all the cars before showing the drawn one, so an earlier pick does not stay visible.
 */
#include "growth/scenery/CarManager.h"

#include "platform/Random.h"

void CarManager::SelectCar() {
    if (cars.empty()) return;
    HideCar();
    const int pick = engine::Random::Range(0, static_cast<int>(cars.size()));
    // An empty slot can be drawn; then no car shows.
    if (const auto& car = cars[static_cast<std::size_t>(pick)]) car->SetActive(true);
}

void CarManager::HideCar() {
    for (const auto& car : cars)
        if (car) car->SetActive(false);
}
