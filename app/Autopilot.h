#pragma once

#include <optional>
#include <string>

#include "app/AdAutopilot.h"
#include "app/AutopilotSearch.h"
#include "app/KioskAutopilot.h"
#include "app/LandSwitchAutopilot.h"
#include "app/PopupAutopilot.h"
#include "app/SdkPopupAutopilot.h"
#include "app/TutorialAutopilot.h"
#include "platform/Math.h"

class BoostManager;
class ConsentSimulatorHost;
class Score;
class DailyQuestUIManager;
class GoldenBurgerBoostManager;
class OfflineBonus;
class SpeedBoostManager;
class WheelOfFortuneManager;

namespace engine {
class Joystick;
}
namespace v2 {
class Player;
}

namespace app {

// Plays the gameplay scene like a new player, for tests and demonstrations,
// through the on-screen stick alone: each frame it picks where to walk (a pay
// tile it can afford, a customer whose food it carries, money on the floor, the
// station of a food someone waits for) and deflects the stick toward it. The
// game's own movement, triggers and pay tiles do the rest.
class Autopilot {
public:
    // A new autopilot starts with no visit or wait left over from an earlier
    // run in the same process.
    Autopilot();
    // Steers for the coming frame; outside a gameplay scene it only answers
    // the consent banner and the SDK's popups.
    void Tick();
    // What it is walking to now, for status lines ("tile", "serve", ...).
    const std::string& Goal() const { return goal_; }

private:
    void Plan(v2::Player* player, engine::Vector3 from);
    // A consent banner on screen gets "Accept all" after a seeded pause.
    void TapConsentBanner();
    std::optional<double> consentTapAt_;  // real seconds since start-up
    autopilot::Held<ConsentSimulatorHost> consentHost_{true};
    SdkPopupAutopilot sdkPopups_;
    engine::Vector3 target_{};
    float arriveRadius_ = 0.5f;
    bool hasTarget_ = false;
    double nextPlan_ = 0.0;
    std::string goal_;
    KioskAutopilot kiosks_;
    LandSwitchAutopilot lands_;
    RewardedAdLeg adLeg_;
    PopupPadLeg popupPads_;
    TutorialAutopilot tutorial_;
    // The scene's managers it looks at every frame, ad frames too.
    autopilot::Held<engine::Joystick> stick_;
    autopilot::HeldWithTag playerObject_{"Player"};
    autopilot::HeldOn<v2::Player> player_;
    autopilot::Held<BoostManager> boosts_;
    autopilot::Held<GoldenBurgerBoostManager> goldBoost_;
    autopilot::Held<SpeedBoostManager> speedBoost_;
    autopilot::Held<DailyQuestUIManager> quests_;
    autopilot::Held<OfflineBonus> offline_;
    autopilot::Held<WheelOfFortuneManager> wheel_;
    autopilot::Held<Score> wallet_{true};
};

}  // namespace app
