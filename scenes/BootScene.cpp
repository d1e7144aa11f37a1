/*
 * Puts up the loading screen, a canvas with one bar that fills horizontally from empty, and
 * creates the SceneLoader that is given the bar's image.
 */
#include "core/SceneLoader.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void BuildBootScene(const SceneOptions&) {
    engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas");
    canvas->AddComponent<engine::Canvas>();

    engine::GameObject* bar = engine::GameObject::Create("FillBar", canvas->transform);
    engine::RectTransform* rect = engine::EnsureRectTransform(bar);
    rect->SetSizeDelta({800.0f, 40.0f});
    rect->SetAnchoredPosition({0.0f, -600.0f});
    auto* image = bar->AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->SetFillAmount(0.0f);

    // Made last, once the image is set up, and on an object of its own outside the canvas.
    auto* loader = engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
    loader->fillBar = image;
}

}  // namespace scenes
