#pragma once

class Platform;
class Tutorial;

namespace scenes {

// The resource level's kitchen waits hidden for the tutorial's kitchen steps:
// the supply area with its parts, the truck, the resource worker with its pad
// and the machines' box inputs (the machines themselves stay, so their start
// stock serves the first customers). Adds the steps' markers and targets.
void BuildKitchenTutorial(Tutorial& t, Platform& burger);

// A land-based level's portal waits hidden for the portal step, which this
// sets up with the level's thresholds.
void BuildPortalTutorial(Tutorial& t);

}  // namespace scenes
