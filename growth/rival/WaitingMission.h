#pragma once

#include "growth/rival/MissionBase.h"

// Stands still for a random time.
class WaitingMission : public MissionBase {
public:
    // Seconds; the wait is drawn from [min, max].
    float minWaitingTime = 0.0f;
    float maxWaitingTime = 0.0f;

    std::shared_ptr<AIBase::MissionData> Exacute(AIBase& character) override;
};
