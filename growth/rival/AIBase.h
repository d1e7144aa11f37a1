#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "growth/RivalPlatformSettings.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

class MissionBase;

// The animation parameters of the rival characters; the engine's animator
// keys parameters by name, so the name is the id.
struct AnimaitonHashes {
    static inline const std::string walk = "walk";
};

// A rival character on the world map: runs its missions one after the other,
// starting the list again when it loops, with the rival's name over its head.
class AIBase : public engine::Component {
public:
    // One mission bound to its character: four callbacks made by the mission
    // component. Any callback may be empty; an empty completion test reads as
    // complete.
    struct MissionData {
        bool isMissionStarted = false;
        std::function<void()> onStartedMission;
        std::function<void()> onUpdatedMission;
        std::function<void()> onCompletedMisson;
        std::function<bool()> missioncompletedRule;
    };

    // Scene values.
    engine::Ref<engine::NavMeshAgent> navmesh;
    engine::Ref<engine::Animator> anim;
    bool isLooped = false;
    // The rival whose name is shown; may be absent.
    std::shared_ptr<const RivalPlatformSettings> rivalsettings;
    // A text label in the world; may be absent.
    engine::Ref<engine::Text> displayName;
    // The mission components in running order.
    std::vector<engine::Ref<MissionBase>> orderedMissions;

    // The records still to run, the current one first.
    std::vector<std::shared_ptr<MissionData>> allMissions;
    std::shared_ptr<MissionData> currentmission;

    // How far in front of the camera the name label looks.
    static constexpr float LabelLookDistance = 2000.0f;

    AIBase() = default;
    // A copy keeps the scene values; its records are its own, made when it starts.
    AIBase(const AIBase& other);

    void Start() override;
    void Update() override;

    void DecodeMission();
    void ShowName();
    void ExacuteMission();
    // Sets the animator's "walk", when there is an animator.
    void SetWalking(bool walking);

private:
    // The last record of a list that does not loop has run to its end.
    bool finished_ = false;
    // World stamps of the label and of the camera when the label last turned;
    // 0: never turned. A copy turns its own label afresh.
    std::uint64_t labelStamp_ = 0;
    std::uint64_t cameraStamp_ = 0;
};
