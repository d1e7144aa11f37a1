/*
 * Shows the end panels for the current state and turns collected money into icon flights whose end
 * credits Score. MoneyAnimation starts a tween per icon and stores its handle; on completion the
 * tween calls Arrive while the manager lives, which credits first and then punches the counter.
 * Losing focus or quitting completes the stored flights through that same callback.
 */
#include "core/UIManager.h"

#include "core/Score.h"
#include "platform/Transform.h"
#include "platform/render/Screen.h"

void UIManager::Awake() {
    stateHandle = OnStateChange.Subscribe([this] { ShowStatePanels(); });
}

void UIManager::OnDestroy() {
    OnStateChange.Unsubscribe(stateHandle);
}

void UIManager::ShowStatePanels() {
    if (winUI) winUI->SetActive(state == UIState::WON);
    if (lostUI) lostUI->SetActive(state == UIState::LOST);
}

void UIManager::IncreaseScore(int amount, engine::Vector3 position, MoneyType type) {
    MoneyAnimation(amount, position, type);
}

void UIManager::DecreaseScore(int amount) {
    Score::I()->DecreaseScore(amount);
}

void UIManager::MoneyAnimation(int amount, engine::Vector3 position, MoneyType type) {
    if (type != MoneyType::DOLLAR && type != MoneyType::GOLD) return;
    const engine::Ref<engine::GameObject>& icon = type == MoneyType::GOLD ? moneyGolden : money;
    if (!icon || !canvas) {
        Arrive(amount);
        return;
    }
    engine::GameObject* copy =
        engine::Instantiate(icon.Get(), position, engine::Quaternion{}, canvas->transform);
    if (!copy) {
        Arrive(amount);
        return;
    }
    copy->transform->SetPosition(
        {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0.0f});
    // Stays the target when moneyUItable is absent: the icon then rests in place for FlySeconds
    // and still credits.
    engine::Vector3 target = copy->transform->Position();
    if (moneyUItable)
        target = moneyUItable->transform->Position() - engine::Vector3::up() * LandingDrop;

    // Ended flights are dropped here, so the list does not grow with each pickup.
    std::erase_if(flights, [](const engine::TweenHandle& t) { return !t.IsActive(); });
    // The callback can run after the manager or the icon is destroyed, so it holds Refs it can
    // test, not raw pointers.
    engine::Ref<UIManager> self(this);
    engine::Ref<engine::GameObject> flying(copy);
    flights.push_back(
        engine::Tween::Move(copy->transform, target, FlySeconds).OnComplete([self, flying, amount] {
            if (flying) engine::Destroy(flying.Get());
            if (self)
                self->Arrive(amount);
            else
                Score::I()->IncreaseScore(amount);
        }));
}

void UIManager::Arrive(int amount) {
    Score::I()->IncreaseScore(amount);
    if (!canPop || !scoreUI || scoreUI->transform->ChildCount() == 0) return;
    canPop = false;
    engine::Ref<UIManager> self(this);
    engine::Tween::PunchScale(scoreUI->transform->GetChild(0), {0.1f, 0.1f, 0.1f}, PunchSeconds, 10,
                              1.0f)
        .OnComplete([self] {
            if (self) self->canPop = true;
        });
}

void UIManager::LandFlyingMoney() {
    // Completing runs each flight's arrival, which credits the wallet.
    auto running = std::move(flights);
    // A moved-from vector has unspecified contents, hence the clear. Looping over the local list
    // keeps the iteration valid should a callback add a flight.
    flights.clear();
    for (auto& flight : running)
        if (flight.IsActive()) flight.Complete();
}

void UIManager::OnApplicationFocus(bool focused) {
    if (!focused) LandFlyingMoney();
}

void UIManager::OnApplicationQuit() {
    LandFlyingMoney();
}
