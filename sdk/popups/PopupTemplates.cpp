#include "sdk/popups/PopupTemplates.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/popups/AlertPopup.h"
#include "sdk/popups/CollectiblesPopup.h"
#include "sdk/popups/ErrorPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/store/SocialPopup.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr float kWidth = 900.0f;
constexpr float kHeight = 1100.0f;
const Color kPanel{0.97f, 0.97f, 0.98f, 1.0f};
const Color kAccent{0.29f, 0.62f, 1.0f, 1.0f};
const Color kInk{0.13f, 0.13f, 0.16f, 1.0f};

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
    label->raycastTarget = false;
    return label;
}

// The popup's root, with its background and its component.
template <class T>
T* AddRoot(GameObject* root, Vector2 size, engine::Image*& background) {
    Place(root, {0.0f, 0.0f}, size);
    background = root->AddComponent<engine::Image>();
    background->color = kPanel;
    return root->AddComponent<T>();
}

// Title bar, illustration, message, divider and one button: the shape of
// every one-button notice. Answers the message label and the button.
struct Notice {
    engine::Text* content;
    engine::Button* button;
};

Notice BuildNotice(BasePopup& popup, GameObject* root, const std::string& title,
                   const std::string& buttonLabel) {
    const float top = kHeight * 0.5f;
    engine::Image* titleBar =
        AddImage(root, "TitleBackground", {0.0f, top - 100.0f}, {kWidth, 200.0f}, kAccent);
    popup.titleBackgroundImage = titleBar;
    engine::Text* titleLabel = AddText(titleBar->gameObject, "Title", {0.0f, 0.0f},
                                       {kWidth - 80.0f, 160.0f}, title, 64.0f, Color::white());
    titleLabel->outlineWidth = 0.2f;
    popup.titleTexts = {titleLabel};

    engine::Image* illustration =
        AddImage(root, "GameImage", {0.0f, 180.0f}, {420.0f, 300.0f}, Color::white());
    illustration->gameObject->SetActive(false);
    popup.gameImage = illustration;

    engine::Text* content =
        AddText(root, "Content", {0.0f, -110.0f}, {kWidth - 100.0f, 260.0f}, "", 44.0f, kInk);
    content->raycastTarget = true;  // its links are tapped

    popup.dividers = {AddImage(root, "Divider", {0.0f, -265.0f}, {kWidth - 100.0f, 4.0f},
                               Color{0.85f, 0.85f, 0.88f, 1.0f})};
    engine::Image* area = AddImage(root, "ButtonArea", {0.0f, -top + 140.0f}, {kWidth, 280.0f},
                                   Color{0.93f, 0.93f, 0.95f, 1.0f});
    popup.buttonAreaImage = area;
    engine::Image* buttonImage =
        AddImage(area->gameObject, "Button", {0.0f, 0.0f}, {600.0f, 160.0f}, kAccent);
    popup.buttonImage = buttonImage;
    auto* button = buttonImage->gameObject->AddComponent<engine::Button>();
    AddText(buttonImage->gameObject, "Label", {0.0f, 0.0f}, {560.0f, 120.0f}, buttonLabel, 52.0f,
            Color::white());
    return {content, button};
}

// A one-button notice of kind T, whose button field is `button`.
template <class T, engine::Ref<engine::Button> T::*button>
GameObject* BuildNoticeTemplate(const char* name, const std::string& title,
                                const std::string& buttonLabel) {
    GameObject* root = GameObject::CreateTemplate(name);
    engine::Image* background = nullptr;
    T* popup = AddRoot<T>(root, {kWidth, kHeight}, background);
    popup->popupBackgroundImage = background;
    Notice notice = BuildNotice(*popup, root, title, buttonLabel);
    popup->contentText = notice.content;
    popup->*button = notice.button;
    return root;
}

GameObject* BuildLoading() {
    GameObject* root = GameObject::CreateTemplate("LoadingPopup");
    engine::Image* background = nullptr;
    auto* popup = AddRoot<LoadingPopup>(root, {700.0f, 320.0f}, background);
    popup->popupBackgroundImage = background;
    popup->loadingText =
        AddText(root, "LoadingText", {0.0f, 0.0f}, {620.0f, 200.0f}, "Loading...", 48.0f, kInk);
    return root;
}

}  // namespace

void RegisterPopupTemplates() {
    engine::Resources::RegisterTemplate(PopupPaths::NetworkOffline, [] {
        return BuildNoticeTemplate<NetworkOfflinePopup, &NetworkOfflinePopup::retryButton>(
            "NetworkOfflinePopup", "No Connection", "TRY AGAIN");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Error, [] {
        return BuildNoticeTemplate<ErrorPopup, &ErrorPopup::okButton>("ErrorPopup", "Error", "OK");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Alert, [] {
        return BuildNoticeTemplate<AlertPopup, &AlertPopup::okButton>("AlertPopup", "", "OK");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Collectibles, [] {
        return BuildNoticeTemplate<CollectiblesPopup, &CollectiblesPopup::confirmButton>(
            "CollectiblesPopup", "Reward", "CLAIM");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Loading, BuildLoading);
    RegisterSocialPopupTemplate();
}

void ResetPopupStaticsForTests() {
    TarvelonPopupManager::ResetForTests();
    PopupUIConfig::ResetForTests();
    PopupUIStyleConfig::ResetForTests();
    PopupStyleApplier::ResetForTests();
}
