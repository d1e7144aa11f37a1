/*
 * Keeps a map label on its target and its texts current. InitialiseTargetIndicator supplies the
 * target, camera and canvas, without which no position is set; UpdateTargetIndicator then does the
 * recurring work. The target is projected to the screen: a point inside the frame is used as it
 * is, any other is moved to the border, where TargetOutOfSight shows the arrow instead of the
 * body. SetMapProfile stores the rival component that UpdateMapProfile later branches on.
 */
#include "growth/MapIndicator.h"

#include <cmath>
#include <string>

#include "core/Score.h"
#include "growth/RivalPlatform.h"
#include "platform/Transform.h"
#include "platform/physics/Physics.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/profile/ProfileManager.h"

namespace {

// Degrees from `from` to `to` about `axis`, positive when their cross
// product's component along the axis is 0 or more.
float SignedAngle(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis) {
    // The angle itself has no sign; the cross product supplies it. About forward, up to right
    // gives -90 and up to left gives 90.
    const float unsigned_ = engine::Vector3::Angle(from, to);
    return unsigned_ *
           engine::Mathf::Sign(engine::Vector3::Dot(axis, engine::Vector3::Cross(from, to)));
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

int LifetimeMoney() {
    const Score* wallet = Score::I();
    return wallet ? wallet->lifetimeScore : 0;
}

}  // namespace

void MapIndicator::Awake() {
    rectTransform = engine::EnsureRectTransform(gameObject);
}

void MapIndicator::InitialiseTargetIndicator(engine::GameObject* newTarget, engine::Camera* camera,
                                             engine::Canvas* canvas) {
    target = newTarget;
    mainCamera = camera;
    // Without a canvas the rectangle is null and SetIndicatorPosition leaves the label where it
    // is.
    canvasRect = canvas ? canvas->GetRectTransform() : nullptr;
    SetMapProfile();
}

void MapIndicator::UpdateTargetIndicator() {
    SetIndicatorPosition();
    // Relies on the rival found by the previous SetMapProfile; InitialiseTargetIndicator makes the
    // first lookup, so the first update has one.
    UpdateMapProfile();
    SetMapProfile();
}

void MapIndicator::SetMapProfile() {
    rivalPlatform = target ? target->GetComponent<RivalPlatform>() : nullptr;
    if (rivalPlatform) {
        SetText(playerNameText, rivalPlatform->platformSettings.Name());
        if (flag) flag->sprite = rivalPlatform->flag;
        // Rows count from 0, ranks from 1: row 0 shows as 1.
        SetText(rankText, std::to_string(rivalPlatform->leaderboardRow + 1));
        return;
    }
    SetText(playerNameText, ProfileManager::playerName);
    if (flag) flag->sprite = ProfileManager::flag;
    SetText(rankText, std::to_string(ProfileManager::leaderboardRow + 1));
}

void MapIndicator::UpdateMapProfile() {
    if (rivalPlatform) {
        SetText(scoreText,
                std::to_string(LeaderboardManager::RoundScore(rivalPlatform->scoreFloat)));
        return;
    }
    SetText(playerNameText, ProfileManager::playerName);
    if (flag) flag->sprite = ProfileManager::flag;
    SetText(scoreText, std::to_string(LifetimeMoney()));
}

engine::Vector3 MapIndicator::FrameCentre() const {
    if (!canvasRect) return {};
    const engine::Rect frame = canvasRect->GetRect();
    // The canvas scale turns the rectangle's units into screen pixels: a width of 1000 at scale
    // 0.5 puts the centre at x = 250.
    const float k = canvasRect->transform->LocalScale().x;
    return {frame.width / 2.0f * k, frame.height / 2.0f * k, 0.0f};
}

void MapIndicator::SetIndicatorPosition() {
    if (!target || !mainCamera || !canvasRect || !rectTransform) return;
    engine::Vector3 s = mainCamera->WorldToScreenPoint(target->transform->Position() +
                                                       engine::Vector3::up() * targetHeightOffset);
    const engine::Rect frame = canvasRect->GetRect();
    const float k = canvasRect->transform->LocalScale().x;
    // A negative z means the target is behind the camera, where x and y alone could still fall
    // inside the frame.
    const bool inView = s.x >= 0.0f && s.y >= 0.0f && s.z >= 0.0f && s.x <= frame.width * k &&
                        s.y <= frame.height * k;
    engine::Vector3 position;
    if (inView) {
        position = {s.x, s.y, 0.0f};
    } else {
        // Behind the camera the projection is mirrored through the centre.
        if (s.z < 0.0f) s = s * -1.0f;
        position = OutOfRangeindicatorPositionB(s);
    }
    TargetOutOfSight(!inView, position);
    rectTransform->transform->SetPosition(position);
}

engine::Vector3 MapIndicator::OutOfRangeindicatorPositionB(engine::Vector3 screen) {
    if (!canvasRect) return screen;
    const engine::Rect frame = canvasRect->GetRect();
    const engine::Vector3 scale = canvasRect->transform->LocalScale();
    const float k = scale.x;
    const float halfW = frame.width / 2.0f - OutOfSightOffset;
    const float halfH = frame.height / 2.0f - OutOfSightOffset;
    const engine::Vector3 c = FrameCentre();
    const engine::Vector3 v{screen.x - c.x, screen.y - c.y, 0.0f};

    float a = 0.0f;
    float b = 0.0f;
    // halfW / |v.x| < halfH / |v.y|, multiplied out so that an axis-aligned
    // direction divides by nothing.
    if (halfW * std::fabs(v.y) < halfH * std::fabs(v.x)) {
        // The side edge is met first. With half sizes 480 and 280 at scale 1 and v = (600, 200),
        // 96000 < 168000, so a = 480 and b = 480 / 3 = 160. For a negative v.x both the tangent
        // and a change sign, so b keeps the side of v.y.
        const float alpha = SignedAngle(engine::Vector3::right(), v, engine::Vector3::forward()) *
                            engine::Mathf::Deg2Rad;
        a = engine::Mathf::Sign(v.x) * halfW * k;
        b = std::tan(alpha) * a;
    } else {
        // The top or bottom edge is met first. Angles from up grow towards the left, hence the
        // minus below: v = (100, 400) gives a tangent of -0.25, b = 280 and a = 70.
        const float alpha = SignedAngle(engine::Vector3::up(), v, engine::Vector3::forward()) *
                            engine::Mathf::Deg2Rad;
        b = engine::Mathf::Sign(v.y) * halfH * scale.y;
        a = -std::tan(alpha) * b;
    }
    FadeArrow();
    return c + engine::Vector3{a, b, 0.0f};
}

void MapIndicator::FadeArrow() {
    const engine::Camera* view = engine::Camera::main();
    if (!view || !OffScreenTargetIndicator || !target) return;
    engine::RaycastHit hit;
    // When the ray through the view's centre hits nothing there is no point to measure from, and
    // the arrow keeps its last alpha.
    if (!engine::Physics::Raycast(view->ViewportPointToRay({0.5f, 0.5f, 0.0f}), &hit)) return;
    const float d = IndicatorDistance(hit.point, target->transform->Position());
    if (d <= FadeRange) OffScreenTargetIndicator->color.a = FadeAlpha(d);
}

float MapIndicator::FadeAlpha(float distance) {
    // Past 45 units 90 − 2d would be negative: the arrow stays transparent.
    if (distance > FadeFullDistance) return 0.0f;
    // At 20 units this gives 50/255, about 0.2; it reaches 0 exactly at 45, so the cut-off above
    // causes no jump.
    return (90.0f - 2.0f * distance) / 255.0f;
}

float MapIndicator::IndicatorDistance(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector3::Distance(a, b);
}

void MapIndicator::TargetOutOfSight(bool outOfSight, engine::Vector3 position) {
    engine::GameObject* arrow =
        OffScreenTargetIndicator ? OffScreenTargetIndicator->gameObject : nullptr;
    engine::GameObject* body = TargetIndicatorImage ? TargetIndicatorImage->gameObject : nullptr;
    if (outOfSight) {
        // Objects are switched only when their state differs, but the arrow's rotation is set on
        // each call because the target's direction keeps changing.
        if (arrow && !arrow->ActiveSelf()) arrow->SetActive(true);
        if (body && TargetIndicatorImage->IsActiveAndEnabled()) body->SetActive(false);
        if (arrow) arrow->transform->SetEulerAngles(RotationOutOfSightTargetindicator(position));
        return;
    }
    if (arrow && arrow->ActiveSelf()) arrow->SetActive(false);
    if (body && !TargetIndicatorImage->IsActiveAndEnabled()) body->SetActive(true);
}

engine::Vector3 MapIndicator::RotationOutOfSightTargetindicator(engine::Vector3 screen) const {
    const engine::Vector3 c = FrameCentre();
    const engine::Vector3 towards{screen.x - c.x, screen.y - c.y, screen.z - c.z};
    // The arrow image is taken to point up when unrotated: a border point straight to the right of
    // the centre gives -90, a clockwise quarter turn.
    return {0.0f, 0.0f, SignedAngle(engine::Vector3::up(), towards, engine::Vector3::forward())};
}
