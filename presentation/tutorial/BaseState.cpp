/*
 * Gives tutorial steps their shared behaviour: a start that drops the previous step's arrow
 * target, an update that turns the tutorial's skip switch into this step's own completion flag,
 * and helpers for distance and delayed calls.
 */
#include "presentation/tutorial/BaseState.h"

#include <string>

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "presentation/tutorial/Tutorial.h"

namespace tutorial {

void BaseState::Start() {
    if (t->loggingEnabled) engine::Log::Info(std::string(Name()));
    t->SetDirArrowTarget(nullptr);
}

std::shared_ptr<IState> BaseState::Update() {
    if (t->skipToNextState) {
        // Cleared once taken, so one switch completes one step and not the following ones too.
        t->skipToNextState = false;
        shouldGoToNextState = true;
    }
    return nullptr;
}

bool BaseState::CompareDistance(const engine::Transform* a, const engine::Transform* b,
                                float distance) {
    if (!a || !b) return false;
    return engine::Vector3::Distance(a->Position(), b->Position()) < distance;
}

void BaseState::Delay(float seconds, std::function<void()> action) {
    GameManager::I()->InvokeDelegate(std::move(action), seconds);
}

}  // namespace tutorial
