#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "presentation/camera/NewCameraTarget.h"

// The scene's extra cameras: tutorial shots that show a place for a while,
// decoration cameras that frame part of a platform while its shop is open,
// boost cameras, and the close-up of the reception's waiter panel.
class CameraTutorial : public engine::Component {
public:
    // True while a tutorial shot is shown; the player does not walk meanwhile.
    // Process-wide: tests set it back themselves.
    static inline bool isTutorialCamActive = false;

    std::vector<NewCameraTarget> tutorialTargets;
    std::vector<NewCameraTarget> targets;
    // No caller in this game.
    std::vector<NewCameraTarget> boostTargets;
    engine::Ref<engine::GameObject> waiterCam;

    // Shows the first tutorial shot of that name for its wait time. Shots are
    // not queued: one started during another overlaps it, and the first to
    // end clears isTutorialCamActive. An unknown name does nothing.
    void SetCameraTarget(std::string_view targetName);
    // Switches on every decoration camera of that name and off every other.
    void SetDecorationCameraTarget(std::string_view targetName);
    void DisableAllCameras();
    void SetBoostCameraTarget(std::string_view targetName);
    void DisableAllBoostCameras();
    void CameraZoomIn();
    void CameraZoomOut();

    void Start() override;
    // The reception's panel is followed while enabled, also after the
    // component is enabled again.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Shot(engine::Ref<engine::GameObject> camera, float waitTime);
    void Subscribe();

    engine::EventHandle panelOpenHandle;
    engine::EventHandle panelCloseHandle;
};
