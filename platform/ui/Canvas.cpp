/*
 * Keeps a screen-space root canvas fitted to the screen. Awake, OnEnable, the setters and the
 * resolution event lead to Refit, which rewrites the rectangle and transform from mode_ and
 * scaleFactor_. World-space and nested canvases are left as they stand, and their size is read
 * from their own rectangle.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

// screenHandle_ is left out: that subscription belongs to the original, and the copy gets its own
// in OnEnable.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      pixelPerfect(other.pixelPerfect),
      worldCamera(other.worldCamera),
      mode_(other.mode_),
      scaleFactor_(other.scaleFactor_) {}

void Canvas::Awake() {
    EnsureRectTransform(gameObject);
    Refit();
}

void Canvas::OnEnable() {
    UiSystem::Register(UiSystem::Get().canvases, this);
    // The callback holds a Ref, not a bare pointer, and checks it before refitting.
    Ref<Canvas> self(this);
    screenHandle_ = Screen::resolutionChanged().Subscribe(this, [self](int, int) {
        if (Canvas* c = self.Get()) c->Refit();
    });
    Refit();
}

void Canvas::OnDisable() {
    Screen::resolutionChanged().Unsubscribe(screenHandle_);
    if (UiSystem* ui = UiSystem::Find()) UiSystem::Unregister(ui->canvases, this);
}

RectTransform* Canvas::GetRectTransform() const {
    return EnsureRectTransform(gameObject);
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform->Parent(); t; t = t->Parent())
        if (t->gameObject->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::SetRenderMode(Mode mode) {
    mode_ = mode;
    Refit();
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(factor > 0.0f)) {
        Log::Error("Canvas '" + gameObject->name + "': scale factor must be above 0");
        return;
    }
    scaleFactor_ = factor;
    Refit();
}

Vector2 Canvas::Size() const {
    if (mode_ != Mode::WorldSpace && IsRootCanvas())
        return {float(Screen::width()) / scaleFactor_, float(Screen::height()) / scaleFactor_};
    return GetRectTransform()->Size();
}

void Canvas::Refit() {
    if (mode_ == Mode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rt = EnsureRectTransform(gameObject);
    const float w = float(Screen::width()), h = float(Screen::height());
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // On a 1920x1080 screen with factor 2 the size becomes 960x540 units, centred at pixel (960,
    // 540).
    rt->SetSizeDelta({w / scaleFactor_, h / scaleFactor_});
    transform->SetRotation(Quaternion::identity());
    transform->SetPosition({w * 0.5f, h * 0.5f, 0.0f});
    // Cancels the parent's scale: factor 2 under a parent scaled by 4 gives a local scale of 0.5.
    // A zero parent scale is not divided by.
    Vector3 parentScale = transform->Parent() ? transform->Parent()->LossyScale() : Vector3::one();
    auto divide = [](float v, float s) { return s != 0.0f ? v / s : v; };
    transform->SetLocalScale({divide(scaleFactor_, parentScale.x),
                              divide(scaleFactor_, parentScale.y), divide(1.0f, parentScale.z)});
}

}  // namespace engine
