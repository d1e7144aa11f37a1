#pragma once

#include <vector>

#include "growth/rival/MissionBase.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

// Walks to a number of random points one after the other, never the same
// point twice in a row.
class PatrolMission : public MissionBase {
public:
    // Within this of a point counts as arrived.
    static constexpr float ArriveDistance = 0.5f;

    std::vector<engine::Ref<engine::Transform>> allPoints;
    // The number of points is drawn from [min, max), min when equal.
    int pointCountMin = 0;
    int pointCountMax = 0;

    std::shared_ptr<AIBase::MissionData> Exacute(AIBase& character) override;
};
