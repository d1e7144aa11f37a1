#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "sdk/popups/BasePopup.h"

// The pieces the SDK's popup templates are built from, laid out in the popup
// host's reference resolution (1170 x 2532) around the popup's centre.
namespace PopupBuilders {

inline constexpr float Width = 900.0f;
inline constexpr float Height = 1100.0f;
inline const engine::Color Panel{0.97f, 0.97f, 0.98f, 1.0f};
inline const engine::Color Accent{0.29f, 0.62f, 1.0f, 1.0f};
inline const engine::Color Secondary{0.55f, 0.57f, 0.62f, 1.0f};
inline const engine::Color Ink{0.13f, 0.13f, 0.16f, 1.0f};

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchored,
                             engine::Vector2 size);
engine::Image* AddImage(engine::GameObject* parent, const char* name, engine::Vector2 anchored,
                        engine::Vector2 size, engine::Color color);
engine::Text* AddText(engine::GameObject* parent, const char* name, engine::Vector2 anchored,
                      engine::Vector2 size, const std::string& text, float fontSize,
                      engine::Color color);
// A button with its image and label under `parent`.
engine::Button* AddButton(engine::GameObject* parent, const char* name, engine::Vector2 anchored,
                          engine::Vector2 size, const std::string& label, engine::Color color);
engine::Toggle* AddToggle(engine::GameObject* parent, const char* name, engine::Vector2 anchored,
                          const std::string& label);

// The popup's root template with its background and its component.
template <class T>
T* AddRoot(engine::GameObject* root, engine::Vector2 size, engine::Image*& background) {
    Place(root, {0.0f, 0.0f}, size);
    background = root->AddComponent<engine::Image>();
    background->color = Panel;
    return root->AddComponent<T>();
}

// Title bar, illustration, message, divider and the button area with one
// primary button: the shape of every notice. The primary button's image is
// the popup's buttonImage.
struct Notice {
    engine::Text* content;
    engine::Button* button;
    engine::Image* buttonArea;
};
Notice BuildNotice(BasePopup& popup, engine::GameObject* root, const std::string& title,
                   const std::string& buttonLabel);

// A notice template of kind T with its background filled in.
template <class T>
T* NoticeRoot(engine::GameObject* root) {
    engine::Image* background = nullptr;
    T* popup = AddRoot<T>(root, {Width, Height}, background);
    popup->popupBackgroundImage = background;
    return popup;
}

// A notice template of kind T: its message label is T::contentText and its
// primary button the field `button`. The parts are for further widgets.
template <class T>
struct NoticeTemplate {
    engine::GameObject* root;
    T* popup;
    Notice parts;
};
template <class T, engine::Ref<engine::Button> T::*button>
NoticeTemplate<T> BuildNoticeTemplate(const char* name, const std::string& title,
                                      const std::string& buttonLabel) {
    engine::GameObject* root = engine::GameObject::CreateTemplate(name);
    T* popup = NoticeRoot<T>(root);
    Notice parts = BuildNotice(*popup, root, title, buttonLabel);
    popup->contentText = parts.content;
    popup->*button = parts.button;
    return {root, popup, parts};
}

}  // namespace PopupBuilders
