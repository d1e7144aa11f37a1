#include "growth/scenery/SpotLight.h"

#include "platform/render/LineRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

void SpotLight::Start() {
    if (!spotLight) return;
    engine::Transform* node = spotLight.Get();
    const engine::Vector3 home = node->LocalEulerAngles();
    // Three legs at the left end: the light rests there for two of them.
    const engine::Vector3 legs[] = {endValue,           endRotateValueRight, endRotateValueLeft,
                                    endRotateValueLeft, endRotateValueLeft,  home};
    engine::Sequence sweep = engine::Sequence::Create();
    for (const engine::Vector3& to : legs)
        sweep.Append(engine::Tween::RotateLocal(node, to, rotSpeed));
    sweep.SetLoops(-1, engine::LoopType::Yoyo).SetTarget(node);
}

void SpotLight::Update() {
    if (!lightRenderer || !lightStartPoint) return;
    const engine::Vector3 from = lightStartPoint->Position();
    const engine::Vector3 to = from + lightStartPoint->Forward() * lightDist;
    // The beam's two points are written in place: a new list every frame
    // would cost an allocation per light per frame.
    if (lightRenderer->PositionCount() != 2) lightRenderer->SetPositionCount(2);
    lightRenderer->SetPosition(0, from);
    lightRenderer->SetPosition(1, to);
}
