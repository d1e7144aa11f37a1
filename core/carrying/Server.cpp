/*
 * Keeps what a carrier holds on its tray: foods and boxes in two lists, with the objects
 * themselves as children of the tray. Items are looked up by tag, newest first, and removing one
 * lowers the rest into a closed stack. Emptiness and stacking go by the tray's live children,
 * while searches go by the lists, so both have to be kept in step. Money collection and the
 * handover of golden food also live here.
 */
#include "core/carrying/Server.h"

#include <algorithm>

#include "core/UIManager.h"
#include "core/carrying/Money.h"
#include "core/service/Waiter.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "rewards/GoldenBurgerBoostManager.h"

namespace {

// Children destroyed this frame still hang under the tray until the frame
// ends; they no longer count as carried.
std::vector<engine::Transform*> LiveChildren(const engine::GameObject* tray) {
    // A separate list, so callers can unparent children while looping over it.
    std::vector<engine::Transform*> out;
    if (!tray) return out;
    for (engine::Transform* child : tray->transform->Children())
        if (!child->gameObject->IsDestroyRequested()) out.push_back(child);
    return out;
}

// The item is only a sample: the newest live entry with the same tag is returned, not necessarily
// the item itself.
engine::GameObject* FindLastByTag(const std::vector<engine::Ref<engine::GameObject>>& list,
                                  const engine::GameObject* item) {
    if (!item) return nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        engine::GameObject* carried = it->Get();
        if (carried && !carried->IsDestroyRequested() && carried->tag == item->tag) return carried;
    }
    return nullptr;
}

void Forget(std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* item) {
    // The newest entry of that object, matching the search order.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->Get() == item) {
            // base() of a reverse iterator points one past its element, so the next one's base()
            // is the element to erase.
            list.erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace

// The two lists are left out, so a copy does not claim the foods and boxes of the original.
Server::Server(const Server& other)
    : Component(other),
      tray(other.tray),
      foodHeight(other.foodHeight),
      foodYOffset(other.foodYOffset) {}

engine::GameObject* Server::FindFoodOnTray(const engine::GameObject* food) const {
    return FindLastByTag(foodOnTray, food);
}

engine::GameObject* Server::FindResourceOnTray(const engine::GameObject* box) const {
    return FindLastByTag(resourcesOnTray, box);
}

std::vector<engine::Ref<engine::GameObject>>& Server::GetFoodOnTray() {
    return foodOnTray;
}

bool Server::IsTrayEmpty() const {
    // Asked every frame while serving: answered without collecting the children.
    const engine::GameObject* t = tray.Get();
    // A carrier without a tray counts as empty.
    if (!t) return true;
    const std::vector<engine::Transform*>& children = t->transform->Children();
    return std::none_of(children.begin(), children.end(), [](const engine::Transform* child) {
        return !child->gameObject->IsDestroyRequested();
    });
}

void Server::AddFoodOnTray(engine::GameObject* food) {
    if (!food) return;
    // Only waiters raise this event; foods taken by other carriers are just listed.
    if (dynamic_cast<const Waiter*>(this))
        GoldenBurgerBoostManager::onGoldenBurgerPickUpByWaiter.Invoke();
    foodOnTray.emplace_back(food);
}

void Server::AddResourceOnTray(engine::GameObject* box) {
    if (box) resourcesOnTray.emplace_back(box);
}

engine::GameObject* Server::RemoveFoodOnTray(const engine::GameObject* orderedFood) {
    engine::GameObject* food = FindFoodOnTray(orderedFood);
    if (!food) return nullptr;
    Forget(foodOnTray, food);
    // The food is still a child of the tray here, so it is named as leaving and gets no place in
    // the stack. The caller receives it still attached and has to move it.
    Restack(food);
    // Raised after the list is updated, and only for foods; removing a box does not count as a
    // serve.
    onServe.Invoke();
    return food;
}

engine::GameObject* Server::RemoveResourceOnTray(const engine::GameObject* box) {
    engine::GameObject* found = FindResourceOnTray(box);
    if (!found) return nullptr;
    // Unparented first, unlike a food, so Restack no longer finds the box and needs no item to
    // skip.
    found->transform->SetParent(nullptr);
    Forget(resourcesOnTray, found);
    Restack(nullptr);
    return found;
}

// Index 0 is the lowest item. With the tray at 1, an offset of 0.1 and a food height of 0.2, index
// 3 lies at 1.7.
float Server::StackHeight(int index) const {
    const float trayY = tray ? tray->transform->Position().y : transform->Position().y;
    return trayY + foodYOffset + foodHeight * static_cast<float>(index);
}

void Server::RepositionFoodOnPlate() {
    Restack(nullptr);
}

void Server::Restack(const engine::GameObject* leaving) {
    int index = 0;
    for (engine::Transform* child : LiveChildren(tray.Get())) {
        // Skipped without advancing the index, so the items above it move down by one place.
        if (child->gameObject == leaving) continue;
        engine::Tween::MoveY(child, StackHeight(index), RestackSeconds);
        ++index;
    }
}

int Server::CollectMoneyOnCollision(engine::Collider* money) {
    if (!money) return 0;
    Money* m = money->gameObject->GetComponent<Money>();
    // Zero tells the caller that nothing was collected; the score is unchanged.
    if (!m) return 0;
    const int value = m->value;
    UIManager::I()->IncreaseScore(value, engine::Vector3{}, m->moneyType);
    // Stopped before the destroy request, so no tween goes on driving an object about to
    // disappear.
    m->StopTweens();
    engine::Destroy(m->gameObject);
    return value;
}

void Server::ClearAllFoodOnTray() {
    foodOnTray.clear();
    resourcesOnTray.clear();
    // Foods and boxes both hang under the tray, so one loop removes both kinds.
    for (engine::Transform* child : LiveChildren(tray.Get())) {
        engine::Tween::Kill(child->gameObject);
        // Off the tray at once, so the carrier reads as empty in this frame too.
        child->SetParent(nullptr);
        engine::Destroy(child->gameObject);
    }
}

// Hands the live foods over to the caller, detached and moved 50 units down but not destroyed.
// Boxes stay on the tray.
std::vector<engine::Ref<engine::GameObject>> Server::GetFoodOnTrayListForGoldenFood() {
    std::vector<engine::Ref<engine::GameObject>> handed;
    for (const auto& ref : foodOnTray) {
        engine::GameObject* food = ref.Get();
        if (!food || food->IsDestroyRequested()) continue;
        // A food still jumping onto the tray would be pulled back into view.
        engine::Tween::Kill(food);
        food->transform->SetPosition(food->transform->Position() - engine::Vector3::up() * 50.0f);
        food->transform->SetParent(nullptr);
        handed.push_back(ref);
    }
    // Also drops the entries skipped above, whose objects are gone or about to be destroyed.
    foodOnTray.clear();
    return handed;
}
