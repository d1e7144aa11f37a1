/*
 * Builds tweens of component properties by giving the generic value tweens a getter, a setter and
 * a target. Each public function first passes its pointer to Present and returns an empty handle
 * when it is null, then captures the pointer in the lambdas. The component overloads also pass it
 * as the target, which ties the tween's life to it; the material overload captures a shared_ptr
 * and takes its target from the caller.
 */
#include "platform/tween/ComponentTweens.h"

#include <string>

#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::Tween {
namespace {

bool Present(const void* component, const char* what) {
    if (component) return true;
    Log::Warning(std::string("A tween of a missing ") + what + " was ignored");
    return false;
}

// The raw pointers below are safe: a value tween never calls its getter or
// setter once its target (the same component) is destroyed.
template <class C>
TweenHandle ColorOf(C* c, engine::Color to, float duration) {
    // C needs a public `color` field. The type is written engine::Color because plain Color names
    // the tween functions in this namespace.
    return Tween::Color([c] { return c->color; }, [c](engine::Color v) { c->color = v; }, to,
                        duration, c);
}

template <class C>
TweenHandle AlphaOf(C* c, float alpha, float duration) {
    // Only the alpha is written, so red, green and blue may be changed by other code during the
    // fade.
    return Tween::Float([c] { return c->color.a; }, [c](float a) { c->color.a = a; }, alpha,
                        duration, c);
}

}  // namespace

TweenHandle Color(Graphic* graphic, engine::Color to, float duration) {
    if (!Present(graphic, "graphic")) return {};
    return ColorOf(graphic, to, duration);
}

TweenHandle Fade(Graphic* graphic, float alpha, float duration) {
    if (!Present(graphic, "graphic")) return {};
    return AlphaOf(graphic, alpha, duration);
}

TweenHandle FillAmount(Image* image, float to, float duration) {
    if (!Present(image, "image")) return {};
    return Float([image] { return image->FillAmount(); },
                 [image](float v) { image->SetFillAmount(v); }, to, duration, image);
}

TweenHandle Color(SpriteRenderer* sprite, engine::Color to, float duration) {
    if (!Present(sprite, "sprite renderer")) return {};
    return ColorOf(sprite, to, duration);
}

TweenHandle Fade(SpriteRenderer* sprite, float alpha, float duration) {
    if (!Present(sprite, "sprite renderer")) return {};
    return AlphaOf(sprite, alpha, duration);
}

TweenHandle Color(Renderer* renderer, engine::Color to, float duration) {
    if (!Present(renderer, "renderer")) return {};
    // GetMaterial is called at each read and write, not once up front, so the tween follows the
    // renderer when its first material is replaced midway. A shared replacement is copied by the
    // next call.
    return Tween::Color([renderer] { return renderer->GetMaterial()->color; },
                        [renderer](engine::Color v) { renderer->GetMaterial()->color = v; }, to,
                        duration, renderer);
}

TweenHandle Fade(Renderer* renderer, float alpha, float duration) {
    if (!Present(renderer, "renderer")) return {};
    // Building the lambdas copies no material; the first call of either one does, if the slot is
    // still shared.
    return Float([renderer] { return renderer->GetMaterial()->color.a; },
                 [renderer](float a) { renderer->GetMaterial()->color.a = a; }, alpha, duration,
                 renderer);
}

TweenHandle Color(std::shared_ptr<Material> material, engine::Color to, float duration,
                  const Object* target) {
    if (!Present(material.get(), "material")) return {};
    // This writes to the material passed in, so every renderer sharing it changes colour. Unlike
    // the renderer overload, it stays with this material even if the renderer is given another.
    return Tween::Color([material] { return material->color; },
                        [material](engine::Color v) { material->color = v; }, to, duration, target);
}

TweenHandle Fade(CanvasGroup* group, float alpha, float duration) {
    if (!Present(group, "canvas group")) return {};
    return Float([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); },
                 alpha, duration, group);
}

TweenHandle AnchorPos(RectTransform* rect, Vector2 to, float duration) {
    if (!Present(rect, "rect transform")) return {};
    return Vector([rect] { return rect->AnchoredPosition(); },
                  [rect](Vector2 v) { rect->SetAnchoredPosition(v); }, to, duration, rect);
}

TweenHandle AnchorPosX(RectTransform* rect, float to, float duration) {
    if (!Present(rect, "rect transform")) return {};
    return Float([rect] { return rect->AnchoredPosition().x; },
                 [rect](float x) {
                     // The position is read afresh at each step and only x is replaced, so y can
                     // move at the same time. With the rect at (10, 40) and x at 25, this writes
                     // (25, 40).
                     Vector2 p = rect->AnchoredPosition();
                     p.x = x;
                     rect->SetAnchoredPosition(p);
                 },
                 to, duration, rect);
}

TweenHandle AnchorPosY(RectTransform* rect, float to, float duration) {
    if (!Present(rect, "rect transform")) return {};
    return Float([rect] { return rect->AnchoredPosition().y; },
                 [rect](float y) {
                     // As with AnchorPosX, the other axis is taken from the rect at each step, so
                     // the two tweens can run together. An AnchorPos tween alongside would write
                     // both axes and compete with them.
                     Vector2 p = rect->AnchoredPosition();
                     p.y = y;
                     rect->SetAnchoredPosition(p);
                 },
                 to, duration, rect);
}

TweenHandle SizeDelta(RectTransform* rect, Vector2 to, float duration) {
    if (!Present(rect, "rect transform")) return {};
    // Both axes are written at each step, so a width or height set elsewhere meanwhile is
    // overwritten.
    return Vector([rect] { return rect->SizeDelta(); },
                  [rect](Vector2 v) { rect->SetSizeDelta(v); }, to, duration, rect);
}

}  // namespace engine::Tween
