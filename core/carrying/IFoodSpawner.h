#pragma once

namespace engine {
class GameObject;
}
class Server;

// What the player and the waiters know of a food station.
class IFoodSpawner {
public:
    virtual ~IFoodSpawner() = default;
    // Starts handing food to the player once the countdown completes.
    virtual void Prepare() = 0;
    // The food template the station produces; its tag names the food.
    virtual engine::GameObject* GetPrefab() const = 0;
    // Puts `food` on the carrier's tray; returns it.
    virtual engine::GameObject* AddItemOnTray(Server* carrier, engine::GameObject* food) = 0;
};
