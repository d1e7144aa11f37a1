/*
 * Shows extra cameras by switching their objects on and off. Tutorial shots run as coroutines that
 * switch themselves off after a wait, while decoration and boost cameras stay on until another
 * call changes them. The waiter close-up follows two Reception events, subscribed in OnEnable and
 * released in OnDisable.
 */
#include "presentation/camera/CameraTutorial.h"

#include "growth/Reception.h"

namespace {

// A name that matches no entry switches every camera in the list off, the same result as
// SwitchAllOff.
void SwitchOnlyMatching(const std::vector<NewCameraTarget>& entries, std::string_view name) {
    for (const NewCameraTarget& entry : entries)
        if (entry.camera) entry.camera->SetActive(entry.targetName == name);
}

void SwitchAllOff(const std::vector<NewCameraTarget>& entries) {
    for (const NewCameraTarget& entry : entries)
        if (entry.camera) entry.camera->SetActive(false);
}

}  // namespace

void CameraTutorial::Start() {
    // The flag is static and outlives the scene, so a shot cut off by a reload would otherwise
    // leave it true.
    isTutorialCamActive = false;
}

void CameraTutorial::OnEnable() {
    Subscribe();
}

void CameraTutorial::OnDisable() {
    Reception::onWaiterPanelOpenForCamera.Unsubscribe(panelOpenHandle);
    Reception::onWaiterPanelCloseForCamera.Unsubscribe(panelCloseHandle);
}

void CameraTutorial::Subscribe() {
    // The handle test keeps a repeated call from adding a second subscription.
    if (!panelOpenHandle)
        panelOpenHandle =
            Reception::onWaiterPanelOpenForCamera.Subscribe(this, [this] { CameraZoomIn(); });
    if (!panelCloseHandle)
        panelCloseHandle =
            Reception::onWaiterPanelCloseForCamera.Subscribe(this, [this] { CameraZoomOut(); });
}

void CameraTutorial::SetCameraTarget(std::string_view targetName) {
    for (const NewCameraTarget& entry : tutorialTargets) {
        if (entry.targetName != targetName) continue;
        StartCoroutine(Shot(entry.camera, entry.waitTime));
        return;
    }
}

engine::Routine CameraTutorial::Shot(engine::Ref<engine::GameObject> camera, float waitTime) {
    isTutorialCamActive = true;
    if (camera) camera->SetActive(true);
    // An entry without a camera still waits its full time with the flag set.
    co_await engine::WaitForSeconds(waitTime);
    if (camera) camera->SetActive(false);
    isTutorialCamActive = false;
}

void CameraTutorial::SetDecorationCameraTarget(std::string_view targetName) {
    SwitchOnlyMatching(targets, targetName);
}

void CameraTutorial::DisableAllCameras() {
    SwitchAllOff(targets);
}

void CameraTutorial::SetBoostCameraTarget(std::string_view targetName) {
    SwitchOnlyMatching(boostTargets, targetName);
}

void CameraTutorial::DisableAllBoostCameras() {
    SwitchAllOff(boostTargets);
}

void CameraTutorial::CameraZoomIn() {
    if (waiterCam) waiterCam->SetActive(true);
}

void CameraTutorial::CameraZoomOut() {
    if (waiterCam) waiterCam->SetActive(false);
}
