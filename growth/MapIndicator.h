#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class RivalPlatform;

// One floating label of the world map: the owner's name, flag, rank and
// score over its restaurant while the restaurant is in view, else an arrow on
// the screen border pointing towards it. A rival restaurant shows its own
// values; any other target shows the player's profile and lifetime money.
class MapIndicator : public engine::Component {
public:
    // Scene values of the label template.
    engine::Ref<engine::Image> TargetIndicatorImage;
    engine::Ref<engine::Image> OffScreenTargetIndicator;
    engine::Ref<engine::Image> flag;
    // Pixels between the border arrow and the frame's edge.
    float OutOfSightOffset = 20.0f;
    // World units above the target (along world up) where the label is anchored.
    float targetHeightOffset = 0.0f;
    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> playerNameText;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::RectTransform> canvasRect;
    // The label's own rectangle, taken when it wakes.
    engine::Ref<engine::RectTransform> rectTransform;
    // The target's rival component, looked up each time the profile is set.
    engine::Ref<RivalPlatform> rivalPlatform;

    // Beyond this many world units between the view's centre and the target
    // the arrow's alpha is left alone; within FadeFullDistance it fades out.
    static constexpr float FadeRange = 150.0f;
    static constexpr float FadeFullDistance = 45.0f;

    float outOfSightOffest() const { return OutOfSightOffset; }

    void Awake() override;

    void InitialiseTargetIndicator(engine::GameObject* newTarget, engine::Camera* camera,
                                   engine::Canvas* canvas);
    void UpdateTargetIndicator();
    void SetMapProfile();
    void UpdateMapProfile();
    void SetIndicatorPosition();
    void TargetOutOfSight(bool outOfSight, engine::Vector3 position);
    // The border point on the line from the frame's centre towards `screen`.
    engine::Vector3 OutOfRangeindicatorPositionB(engine::Vector3 screen);
    // Euler degrees turning the arrow from world up towards `screen`.
    engine::Vector3 RotationOutOfSightTargetindicator(engine::Vector3 screen) const;
    static float IndicatorDistance(engine::Vector3 a, engine::Vector3 b);
    // The arrow's alpha for `distance` world units between the view's centre
    // and the target: 90/255 on it, 0 from 45 on.
    static float FadeAlpha(float distance);

private:
    engine::Vector3 FrameCentre() const;
    void FadeArrow();
};
