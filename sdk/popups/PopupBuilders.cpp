/*
 * Creates the widgets of the popup templates. Place positions an object, AddImage and AddText
 * build on it, and AddButton and AddToggle combine those two with a control. BuildNotice stacks
 * such pieces into the common notice layout and records the styled ones in the popup's fields, so
 * that remote styling can find them later.
 */
#include "sdk/popups/PopupBuilders.h"

namespace PopupBuilders {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::RectTransform* Place(GameObject* go, Vector2 anchored, Vector2 size) {
    engine::RectTransform* rt = engine::EnsureRectTransform(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

engine::Image* AddImage(GameObject* parent, const char* name, Vector2 anchored, Vector2 size,
                        Color color) {
    GameObject* go = GameObject::Create(name, parent->transform);
    Place(go, anchored, size);
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* AddText(GameObject* parent, const char* name, Vector2 anchored, Vector2 size,
                      const std::string& text, float fontSize, Color color) {
    GameObject* go = GameObject::Create(name, parent->transform);
    Place(go, anchored, size);
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = engine::Text::Alignment::Center;
    // Labels let taps through, so one lying on a button does not catch the press meant for the
    // button.
    label->raycastTarget = false;
    return label;
}

engine::Button* AddButton(GameObject* parent, const char* name, Vector2 anchored, Vector2 size,
                          const std::string& label, Color color) {
    engine::Image* image = AddImage(parent, name, anchored, size, color);
    auto* button = image->gameObject->AddComponent<engine::Button>();
    // The label is inset by 20 units on each side: a 600 x 160 button gets a 560 x 120 label.
    AddText(image->gameObject, "Label", {0.0f, 0.0f}, {size.x - 40.0f, size.y - 40.0f}, label,
            48.0f, Color::white());
    return button;
}

engine::Toggle* AddToggle(GameObject* parent, const char* name, Vector2 anchored,
                          const std::string& label) {
    engine::Image* box = AddImage(parent, name, anchored, {90.0f, 90.0f}, Accent);
    auto* toggle = box->gameObject->AddComponent<engine::Toggle>();
    // The offset is measured from the centre of the 90-unit box. The label spans x from 100 to 700
    // and the box ends at 45, which leaves a gap of 55.
    AddText(box->gameObject, "Label", {400.0f, 0.0f}, {600.0f, 90.0f}, label, 40.0f, Ink);
    return toggle;
}

// Lays the parts out from top to bottom around y = 0. With Height 1100, top is 550: the title bar
// covers 350 to 550, the illustration 30 to 330, the content -240 to 20, the divider -267 to -263
// and the button area -550 to -270. The numbers depend on each other, so changing one height means
// checking its neighbours.
Notice BuildNotice(BasePopup& popup, GameObject* root, const std::string& title,
                   const std::string& buttonLabel) {
    const float top = Height * 0.5f;
    engine::Image* titleBar =
        AddImage(root, "TitleBackground", {0.0f, top - 100.0f}, {Width, 200.0f}, Accent);
    popup.titleBackgroundImage = titleBar;
    engine::Text* titleLabel = AddText(titleBar->gameObject, "Title", {0.0f, 0.0f},
                                       {Width - 80.0f, 160.0f}, title, 64.0f, Color::white());
    titleLabel->outlineWidth = 0.2f;
    popup.titleTexts = {titleLabel};

    engine::Image* illustration =
        AddImage(root, "GameImage", {0.0f, 180.0f}, {420.0f, 300.0f}, Color::white());
    // Starts hidden, so a popup without an illustration shows no blank white box;
    // PopupGameImageLoader::SetupGameImage activates an image once it finds a sprite.
    illustration->gameObject->SetActive(false);
    popup.gameImage = illustration;

    engine::Text* content =
        AddText(root, "Content", {0.0f, -110.0f}, {Width - 100.0f, 260.0f}, "", 44.0f, Ink);
    // Undoes the setting AddText makes for labels.
    content->raycastTarget = true;  // its links are tapped

    popup.dividers = {AddImage(root, "Divider", {0.0f, -265.0f}, {Width - 100.0f, 4.0f},
                               Color{0.85f, 0.85f, 0.88f, 1.0f})};
    engine::Image* area = AddImage(root, "ButtonArea", {0.0f, -top + 140.0f}, {Width, 280.0f},
                                   Color{0.93f, 0.93f, 0.95f, 1.0f});
    popup.buttonAreaImage = area;
    // Built from an image and a button rather than with AddButton, because the image itself goes
    // into popup.buttonImage and the label uses size 52 instead of 48.
    engine::Image* buttonImage =
        AddImage(area->gameObject, "Button", {0.0f, 0.0f}, {600.0f, 160.0f}, Accent);
    popup.buttonImage = buttonImage;
    auto* button = buttonImage->gameObject->AddComponent<engine::Button>();
    AddText(buttonImage->gameObject, "Label", {0.0f, 0.0f}, {560.0f, 120.0f}, buttonLabel, 52.0f,
            Color::white());
    return {content, button, area};
}

}  // namespace PopupBuilders
