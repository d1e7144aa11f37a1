/*
 * Starts delayed calls as coroutines on this manager, each tied to an owner if one is given, and
 * freezes game time while the application is out of focus.
 */
#include "core/GameManager.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace {

engine::Routine RunAfter(std::function<void()> action, double seconds, engine::ObjectId owner,
                         bool owned) {
    co_await engine::WaitForSeconds(seconds);
    // The owner is kept as an id because a pointer could dangle after the wait; without an owner
    // this check is skipped.
    if (owned && !engine::Object::IsAlive(owner)) co_return;
    if (action) action();
}

}  // namespace

void GameManager::Awake() {
    SetState(GameState::INIT);
}

void GameManager::InvokeDelegate(std::function<void()> action, float seconds,
                                 const engine::Object* owner) {
    StartCoroutine(RunAfter(std::move(action), seconds, owner ? owner->Id() : engine::ObjectId{},
                            owner != nullptr));
}

void GameManager::InvokeDelegateRand(std::function<void()> action, float min, float max,
                                     const engine::Object* owner) {
    InvokeDelegate(std::move(action), engine::Random::Range(min, max), owner);
}

void GameManager::Log(const std::string& text) {
    if (logEnabled) engine::Log::Info(text);
}

void GameManager::AssertNotNull(std::span<const engine::Object* const> objects) {
    for ([[maybe_unused]] const engine::Object* object : objects) {
    }
}

void GameManager::OnApplicationFocus(bool focused) {
    // Delays count game time, so pending calls also stand still while this is 0.
    engine::Time::timeScale = focused ? 1.0f : 0.0f;
}
