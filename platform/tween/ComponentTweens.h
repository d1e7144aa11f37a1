#pragma once

#include <memory>

#include "platform/Math.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Material;
class RectTransform;
class Renderer;
class SpriteRenderer;

// Shortcuts for the colours, alphas and UI placement that the game animates.
// Each is a value tween whose target is the component: it dies with the
// component, and Tween::Kill(component) stops it. A null component gives an
// empty handle and a log line. Fades change the alpha only.
namespace Tween {

// Images and texts.
TweenHandle Color(Graphic* graphic, engine::Color to, float duration);
TweenHandle Fade(Graphic* graphic, float alpha, float duration);
TweenHandle FillAmount(Image* image, float to, float duration);

TweenHandle Color(SpriteRenderer* sprite, engine::Color to, float duration);
TweenHandle Fade(SpriteRenderer* sprite, float alpha, float duration);

// The renderer's own copy of its first material (Renderer::GetMaterial), so
// the shared asset and other renderers keep their colour.
TweenHandle Color(Renderer* renderer, engine::Color to, float duration);
TweenHandle Fade(Renderer* renderer, float alpha, float duration);
// A material held by the tween until it ends; `target` (may be null) is the
// object whose death ends it, normally the renderer that draws with it.
TweenHandle Color(std::shared_ptr<Material> material, engine::Color to, float duration,
                  const Object* target = nullptr);

TweenHandle Fade(CanvasGroup* group, float alpha, float duration);

// Anchored position and size of a UI rectangle.
TweenHandle AnchorPos(RectTransform* rect, Vector2 to, float duration);
TweenHandle AnchorPosX(RectTransform* rect, float to, float duration);
TweenHandle AnchorPosY(RectTransform* rect, float to, float duration);
TweenHandle SizeDelta(RectTransform* rect, Vector2 to, float duration);

}  // namespace Tween
}  // namespace engine
