#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Collider;
}

// A carrier's tray: the foods and resource boxes it carries, stacked as
// children of `tray`. Base of the player and of the waiters. Foods are matched
// by their object tag: a customer's order is a template, the carried food a
// copy with the same tag.
class Server : public engine::Component {
public:
    // Raised whenever a food leaves any carrier's tray for a customer.
    static inline engine::Event<> onServe;

    // Carried foods in pick-up order; entries whose object was destroyed are
    // ignored by every search.
    std::vector<engine::Ref<engine::GameObject>> foodOnTray;
    std::vector<engine::Ref<engine::GameObject>> resourcesOnTray;
    // Every carried item is a child of the tray, stacked in child order. May be
    // absent: then nothing is ever carried.
    engine::Ref<engine::GameObject> tray;
    // World units: one stacked item, and the first item above the tray.
    float foodHeight = 0.4f;
    float foodYOffset = 0.2f;

    static constexpr float RestackSeconds = 0.2f;

    Server() = default;
    // A copy carries nothing yet.
    Server(const Server& other);

    // The carried food picked up last whose tag equals the food's tag, or null.
    engine::GameObject* FindFoodOnTray(const engine::GameObject* food) const;
    engine::GameObject* FindResourceOnTray(const engine::GameObject* box) const;
    virtual std::vector<engine::Ref<engine::GameObject>>& GetFoodOnTray();
    // The tray holds no child (foods and boxes both count).
    bool IsTrayEmpty() const;
    // Records the food as carried; placing it on the tray is the caller's job.
    void AddFoodOnTray(engine::GameObject* food);
    void AddResourceOnTray(engine::GameObject* box);
    // Takes the carried food matching the order off the list, re-stacks the
    // rest and raises onServe. The food is returned still a child of the tray
    // for the caller to re-parent; null when nothing matches.
    virtual engine::GameObject* RemoveFoodOnTray(const engine::GameObject* orderedFood);
    // The matching box detached from the tray, or null.
    engine::GameObject* RemoveResourceOnTray(const engine::GameObject* box);
    // Tweens every tray child to its stack height.
    void RepositionFoodOnPlate();
    // Sends the money's value on the HUD fly-in to the wallet, stops its tweens
    // and destroys it. Returns the value (0 for an object without money).
    int CollectMoneyOnCollision(engine::Collider* money);
    // Destroys everything on the tray and forgets it, foods and boxes alike,
    // so no later search meets a destroyed box.
    void ClearAllFoodOnTray();
    // Hands the carried foods over for a swap: each is detached, moved 50
    // units down out of sight and forgotten. Returns them in pick-up order.
    std::vector<engine::Ref<engine::GameObject>> GetFoodOnTrayListForGoldenFood();

    // World height of the tray child at `index`.
    float StackHeight(int index) const;

private:
    // Re-stacks the tray's children, leaving `leaving` (a served food that is
    // still a child) out so the stack keeps no gap.
    void Restack(const engine::GameObject* leaving);
};
