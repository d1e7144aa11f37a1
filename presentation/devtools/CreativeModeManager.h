#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class FloorDecorationObject;
namespace engine {
class Camera;
class Material;
class Slider;
class Text;
}  // namespace engine

// The makers' capture panel for trailers: sliders that move and turn the
// follow camera on top of wherever it is, and plain green floors to key out.
class CreativeModeManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> creativeModePanel;
    engine::Ref<engine::GameObject> creativeModeButton;
    engine::Ref<engine::GameObject> hackModeButton;
    // Has a renderer; its material is remembered the first time it is switched.
    engine::Ref<engine::GameObject> environmentFloor;
    std::shared_ptr<engine::Material> greenScreenMaterial;
    std::shared_ptr<engine::Material> oldEnvironmentMaterial;
    // The follow camera; its follow offset is the part the position sliders move.
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Slider> rotationXSlider;
    engine::Ref<engine::Slider> rotationYSlider;
    engine::Ref<engine::Slider> rotationZSlider;
    engine::Ref<engine::Slider> positionXSlider;
    engine::Ref<engine::Slider> positionYSlider;
    engine::Ref<engine::Slider> positionZSlider;
    engine::Ref<engine::Text> rotationValues;
    engine::Ref<engine::Text> positionValues;
    std::shared_ptr<FloorDecorationObject> greenScreenFloorDecoration;

    // The slider values last applied, so each change replaces the previous one.
    float latestAppliedXRotation = 0.0f;
    float latestAppliedYRotation = 0.0f;
    float latestAppliedZRotation = 0.0f;
    float latestAppliedXPosition = 0.0f;
    float latestAppliedYPosition = 0.0f;
    float latestAppliedZPosition = 0.0f;

    void Start() override;
    void Update() override;

    void OpenPanel();
    void ClosePanel();
    void ToggleButtons();
    void ApplyRotation();
    void ApplyPosition();
    void ToggleFloorGreenScreen(bool activated);
    void ToggleEnvironmentGreenScreen(bool activated);
};
