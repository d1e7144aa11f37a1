/*
 * Builds the record that walks a character to a random number of points. Its callbacks share one
 * Patrol, so the counts live as long as the record and each call begins with new ones. The start
 * picks the first point, each update counts an arrival and picks the next, and the completion test
 * only reads the counts.
 */
#include "growth/rival/PatrolMission.h"

#include <algorithm>

#include "platform/Random.h"

namespace {

// What one patrol record keeps between frames.
struct Patrol {
    int visited = 0;
    int limit = 0;
    int last = -1;  // index into allPoints, -1 before the first choice
    // No point was left to choose: the patrol ends where it stands.
    bool exhausted = false;
};

}  // namespace

std::shared_ptr<AIBase::MissionData> PatrolMission::Exacute(AIBase& character) {
    auto patrol = std::make_shared<Patrol>();
    // Reversed bounds are put in order first. Bounds of 3 and 6 give 3, 4 or 5; equal bounds skip
    // the draw, whose range would be empty.
    const auto [low, high] = std::minmax(pointCountMin, pointCountMax);
    patrol->limit = low == high ? low : engine::Random::Range(low, high);
    const engine::Ref<AIBase> owner(&character);
    const engine::Ref<PatrolMission> self(this);

    auto stop = [owner] {
        if (!owner) return;
        if (owner->navmesh) owner->navmesh->isStopped = true;
        owner->SetWalking(false);
    };
    auto goNext = [patrol, owner, self, stop] {
        if (!owner) return;
        std::vector<int> choices;
        if (self)
            for (int i = 0; i < static_cast<int>(self->allPoints.size()); ++i)
                if (i != patrol->last && self->allPoints[static_cast<std::size_t>(i)])
                    choices.push_back(i);
        // With a single usable point the second choice finds nothing, so a limit of 3 still ends
        // after one visit.
        if (choices.empty()) {
            patrol->exhausted = true;
            stop();
            return;
        }
        patrol->last = choices[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(choices.size())))];
        const engine::Vector3 point =
            self->allPoints[static_cast<std::size_t>(patrol->last)]->Position();
        if (owner->navmesh) owner->navmesh->SetDestination(point);
        owner->SetWalking(true);
    };

    auto record = std::make_shared<AIBase::MissionData>();
    record->onStartedMission = [owner, goNext] {
        if (owner && owner->navmesh) owner->navmesh->isStopped = false;
        goNext();
    };
    record->onUpdatedMission = [patrol, owner, goNext] {
        if (!owner || patrol->exhausted) return;
        // Without an agent every point counts as reached at once.
        const bool arrived =
            !owner->navmesh || owner->navmesh->RemainingDistance() < ArriveDistance;
        if (!arrived) return;
        // With a limit of 2, the first arrival picks another point and the second leaves the
        // ending to the completion rule.
        if (++patrol->visited < patrol->limit) goNext();
    };
    record->missioncompletedRule = [patrol] {
        return patrol->exhausted || patrol->visited >= patrol->limit;
    };
    record->onCompletedMisson = stop;
    return record;
}
