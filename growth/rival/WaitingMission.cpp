/*
 * Builds a record that halts the character and completes once the clock passes a shared end time.
 */
#include "growth/rival/WaitingMission.h"

#include <algorithm>

#include "platform/Random.h"
#include "platform/Time.h"

std::shared_ptr<AIBase::MissionData> WaitingMission::Exacute(AIBase& character) {
    auto finishAt = std::make_shared<double>(0.0);
    const engine::Ref<AIBase> owner(&character);
    const auto [low, high] = std::minmax(minWaitingTime, maxWaitingTime);

    auto record = std::make_shared<AIBase::MissionData>();
    // The end is drawn when the mission starts, not when the record is made, so earlier missions
    // in the list do not use up the wait.
    record->onStartedMission = [finishAt, owner, low = low, high = high] {
        *finishAt = engine::Time::time + engine::Random::Range(low, high);
        if (!owner) return;
        if (owner->navmesh) owner->navmesh->isStopped = true;
        owner->SetWalking(false);
    };
    record->missioncompletedRule = [finishAt] { return *finishAt < engine::Time::time; };
    return record;
}
