#pragma once

#include "platform/Math.h"

namespace app {

// The autopilot's world-map and level-end leg. With money for a land tile, a
// kiosk (or twice the price of a bought kiosk's next level) it walks onto the
// map pad; once the map shows it taps the land tile, the sale area or the
// income ring with a touch at its screen point through the map camera,
// presses the panel's buy or upgrade button, closes the panel and then the
// map. An open portal it walks into.
class KioskAutopilot {
public:
    struct Goal {
        engine::Vector3 where;
        float radius = 0.3f;
        const char* goal = "";
    };

    // The open portal to walk into; false when there is none.
    bool PlanPortal(Goal& out) const;
    // The map pad, when a kiosk purchase or upgrade is in reach; false otherwise.
    bool PlanMap(engine::Vector3 from, int money, Goal& out) const;
    // Each frame: the taps and presses while the map shows.
    void Tick();

private:
    enum class Step { Idle, Tapped, Closing };
    // A kiosk to buy or upgrade now, and the screen point to tap; false when none.
    bool FindJob(int money, engine::Vector3& tapAt) const;
    void CloseMap();

    Step step_ = Step::Idle;
    double stepAt_ = 0.0;    // game seconds the step began
    double resumeAt_ = 0.0;  // no new trip to the map pad before this
};

}  // namespace app
