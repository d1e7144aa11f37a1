/*
 * Drives a capture panel that shifts and turns the follow camera by slider and swaps floors for
 * green ones. Slider listeners added in Start call ApplyPosition or ApplyRotation, which remove
 * the amount applied last time and add the new one, so the latestApplied fields must match what is
 * currently in the camera. Update only refreshes the two readouts. The green screen toggles work
 * apart from the sliders, through the floor event and the environment renderer's material.
 */
#include "presentation/devtools/CreativeModeManager.h"

#include <cstdio>
#include <string>

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

// Counts on RivalSteakSide having the highest value; a platform type added after it would be left
// out of the green floor loop.
constexpr int kPlatformTypeCount = static_cast<int>(PlatformType::RivalSteakSide) + 1;

// A slider that is not set reads as 0, so its axis adds nothing.
float ValueOf(const engine::Ref<engine::Slider>& slider) {
    return slider ? slider->Value() : 0.0f;
}

std::string FormatNumber(float value) {
    char buffer[32];
    // The %g format drops trailing zeros: 1.5 prints as 1.5 and 2 as 2.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string Triple(const engine::Ref<engine::Slider>& x, const engine::Ref<engine::Slider>& y,
                   const engine::Ref<engine::Slider>& z) {
    return FormatNumber(ValueOf(x)) + " " + FormatNumber(ValueOf(y)) + " " +
           FormatNumber(ValueOf(z));
}

}  // namespace

void CreativeModeManager::Start() {
    for (const auto* slider : {&rotationXSlider, &rotationYSlider, &rotationZSlider})
        if (*slider)
            (*slider)->onValueChanged.AddListener(this, [this](float) { ApplyRotation(); });
    for (const auto* slider : {&positionXSlider, &positionYSlider, &positionZSlider})
        if (*slider)
            (*slider)->onValueChanged.AddListener(this, [this](float) { ApplyPosition(); });
}

void CreativeModeManager::Update() {
    if (rotationValues)
        rotationValues->text = Triple(rotationXSlider, rotationYSlider, rotationZSlider);
    if (positionValues)
        positionValues->text = Triple(positionXSlider, positionYSlider, positionZSlider);
}

void CreativeModeManager::OpenPanel() {
    if (creativeModePanel) creativeModePanel->SetActive(true);
}

void CreativeModeManager::ClosePanel() {
    if (creativeModePanel) creativeModePanel->SetActive(false);
}

void CreativeModeManager::ToggleButtons() {
    // Each button flips from its own state, so two buttons that start out different stay
    // different.
    if (creativeModeButton) creativeModeButton->SetActive(!creativeModeButton->ActiveSelf());
    if (hackModeButton) hackModeButton->SetActive(!hackModeButton->ActiveSelf());
}

void CreativeModeManager::ApplyPosition() {
    if (!cam) return;
    // With an offset x of 3 of which 2 came from the slider, moving the slider to 5 gives 3 - 2 +
    // 5 = 6. The subtraction has to run before the fields are overwritten.
    cam->followOffset -= {latestAppliedXPosition, latestAppliedYPosition, latestAppliedZPosition};
    latestAppliedXPosition = ValueOf(positionXSlider);
    latestAppliedYPosition = ValueOf(positionYSlider);
    latestAppliedZPosition = ValueOf(positionZSlider);
    cam->followOffset += {latestAppliedXPosition, latestAppliedYPosition, latestAppliedZPosition};
}

void CreativeModeManager::ApplyRotation() {
    if (!cam) return;
    engine::Transform* t = cam->transform;
    // The slider turn was multiplied on the right, so its inverse must also go on the right to
    // cancel it; quaternion products depend on order. The old angles are read here before the
    // lines below replace them.
    engine::Quaternion rotation =
        t->Rotation() * engine::Quaternion::Euler(latestAppliedXRotation, latestAppliedYRotation,
                                                  latestAppliedZRotation)
                            .Inverse();
    latestAppliedXRotation = ValueOf(rotationXSlider);
    latestAppliedYRotation = ValueOf(rotationYSlider);
    latestAppliedZRotation = ValueOf(rotationZSlider);
    t->SetRotation(rotation * engine::Quaternion::Euler(latestAppliedXRotation,
                                                        latestAppliedYRotation,
                                                        latestAppliedZRotation));
}

void CreativeModeManager::ToggleFloorGreenScreen(bool activated) {
    engine::Log::Info(std::string("toggle floor ") + (activated ? "True" : "False"));
    if (activated) {
        // Switching on sends the green floor to every platform type by number, without looking for
        // its manager.
        for (int type = 0; type < kPlatformTypeCount; ++type)
            DecorationManager::onChangeFloor.Invoke(static_cast<PlatformType>(type),
                                                    greenScreenFloorDecoration.get(), true);
        return;
    }
    // Switching off asks each manager found for the floor in use, so every platform gets its own
    // floor back.
    for (DecorationManager* manager : engine::FindObjectsOfType<DecorationManager>())
        DecorationManager::onChangeFloor.Invoke(manager->platformType, manager->GetFloorInUse(),
                                                true);
}

void CreativeModeManager::ToggleEnvironmentGreenScreen(bool activated) {
    if (!environmentFloor) return;
    auto* renderer = environmentFloor->GetComponent<engine::Renderer>();
    if (!renderer) return;
    // Stored only once, so switching on twice does not record the green material as the original.
    if (!oldEnvironmentMaterial) oldEnvironmentMaterial = renderer->GetSharedMaterial();
    renderer->SetSharedMaterial(activated ? greenScreenMaterial : oldEnvironmentMaterial);
}
