/*
 * Builds the template of the social-follow popup and fills its instances. BuildSocialPopup creates
 * the widgets, two button rows, an inactive button prototype and the icon list, and stores them in
 * the popup's fields. Initialize later sets the text, binds the close button and has CreateButtons
 * copy the prototype once per active button from the configuration. The two halves meet only in
 * those fields, so a widget used at run time must also be wired in the template.
 */
#include "sdk/store/SocialPopup.h"

#include <algorithm>

#include "platform/ColorUtility.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/store/SocialButtonItem.h"

namespace {

// Fills the first {0} and the first {1} only; a pattern that lacks one of them is left alone
// there. "{0}: {1}" with "a" and "5" becomes "a: 5".
std::string Filled(const std::string& pattern, const std::string& first,
                   const std::string& second = {}) {
    std::string text = pattern;
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, first);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, second);
    return text;
}

}  // namespace

void SocialPopup::Initialize(const std::string& content) {
    TarvelonLog::Log(Tag, "Initializing");
    // A missing label is logged but does not stop the setup, so the popup can still be closed and
    // still gets its buttons.
    if (engine::Text* label = _contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(content);
        TarvelonLog::Log(Tag, "Content set: " + label->text);
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    PopupWidgets::Bind(_closeButton.Get(), closeHandle_, this, [this] {
        TarvelonLog::Log(Tag, "Close button clicked");
        Close();
    });
    CreateButtons();
}

void SocialPopup::Close() {
    TarvelonLog::Log(Tag, "Closing");
    PopupWidgets::CloseCurrentPopup();
}

void SocialPopup::CreateButtons() {
    const std::vector<SocialButtonData> buttons = TarvelonSocialIntegration::GetActiveButtons();
    if (buttons.empty()) {
        TarvelonLog::LogError(Tag, "No active social buttons found in config");
        return;
    }
    // Worked out once for all buttons. It stays empty when the style is missing, names no colour
    // or names one that cannot be parsed, and the copies then keep the template's accent colour.
    std::optional<engine::Color> color;
    if (const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::Social);
        style && !style->buttonPrimary.empty())
        color = engine::ColorUtility::ParseHtmlString(style->buttonPrimary);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SocialButtonData& data = buttons[i];
        // The first TopRowSize entries go to the top row and the rest to the bottom one. The index
        // is that of the configured list, so an entry that is skipped still uses up its place.
        engine::Transform* container =
            i < TopRowSize ? _topContainer.Get() : _bottomContainer.Get();
        engine::GameObject* copy = engine::Instantiate(_buttonTemplate.Get(), container);
        if (!copy) {
            TarvelonLog::LogError(Tag, "The button template is missing.");
            // Leaves the loop altogether, since every further copy would come from the same
            // missing template.
            return;
        }
        // The prototype is switched off in BuildSocialPopup, so its copy has to be switched on.
        copy->SetActive(true);
        auto* item = copy->GetComponent<SocialButtonItem>();
        if (!item) {
            TarvelonLog::LogError(Tag, "The button template lacks a SocialButtonItem component.");
            // Without its component the copy could be neither filled nor clicked, so it is removed
            // before the next entry is tried.
            engine::Destroy(copy);
            continue;
        }
        const SocialMediaType platform = TarvelonSocialIntegration::ParsePlatform(data.name);
        std::optional<engine::Sprite> logo;
        const auto icon =
            std::find_if(_iconList.begin(), _iconList.end(),
                         [&](const SocialIconData& e) { return e.platform == platform; });
        // A missing icon is not fatal: the logo stays empty and the button appears with the
        // template's plain white image.
        if (icon != _iconList.end())
            logo = icon->logo;
        else
            TarvelonLog::LogError(Tag, Filled("Icon not found for platform: {0}",
                                              std::string(SocialMediaTypeName(platform))));
        // Whether the reward was taken is read as the button is made, and it decides if the coin
        // icon shows.
        item->Initialize(logo, data.reward, platform,
                         TarvelonSocialIntegration::HasReceivedSocialReward(platform));
        if (color) item->ApplyButtonColor(*color);
        TarvelonLog::Log(
            Tag, Filled("Button created for platform: {0} with reward: {1}",
                        std::string(SocialMediaTypeName(platform)), std::to_string(data.reward)));
    }
}

// ---- Template ----

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject* Placed(const char* name, GameObject* parent, Vector2 anchored, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform);
    engine::RectTransform* rt = engine::EnsureRectTransform(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return go;
}

engine::Image* PlacedImage(const char* name, GameObject* parent, Vector2 anchored, Vector2 size,
                           Color color) {
    auto* image = Placed(name, parent, anchored, size)->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* PlacedText(const char* name, GameObject* parent, Vector2 anchored, Vector2 size,
                         float fontSize) {
    auto* text = Placed(name, parent, anchored, size)->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = engine::Text::Alignment::Center;
    // Labels ignore clicks, so that they do not get in the way of the button they are drawn on.
    text->raycastTarget = false;
    return text;
}

GameObject* BuildSocialPopup() {
    const Color ink{0.13f, 0.13f, 0.16f, 1.0f};
    const Color accent{0.29f, 0.62f, 1.0f, 1.0f};
    GameObject* root = GameObject::CreateTemplate("SocialPopup");
    engine::RectTransform* rt = engine::EnsureRectTransform(root);
    rt->SetSizeDelta({900.0f, 1000.0f});
    auto* background = root->AddComponent<engine::Image>();
    background->color = Color{0.97f, 0.97f, 0.98f, 1.0f};
    auto* popup = root->AddComponent<SocialPopup>();
    popup->popupBackgroundImage = background;

    popup->_contentText = PlacedText("Content", root, {0.0f, 330.0f}, {800.0f, 220.0f}, 44.0f);
    popup->_contentText->color = ink;
    engine::Image* close = PlacedImage("CloseButton", root, {400.0f, 450.0f}, {90.0f, 90.0f},
                                       Color{0.8f, 0.8f, 0.82f, 1.0f});
    popup->_closeButton = close->gameObject->AddComponent<engine::Button>();
    // The row centres lie 60 - (-260) = 320 apart and each row is 260 high, which leaves a gap of
    // 60 between them. Changing one height or position means checking the other.
    popup->_topContainer = Placed("TopContainer", root, {0.0f, 60.0f}, {840.0f, 260.0f})->transform;
    popup->_bottomContainer =
        Placed("BottomContainer", root, {0.0f, -260.0f}, {840.0f, 260.0f})->transform;

    // The image that carries the button also serves as its background, which is what
    // ApplyButtonColor tints. Logo, coin icon and coin text are its children, so one copy brings
    // them all along.
    engine::Image* buttonBackground =
        PlacedImage("SocialButton", root, {0.0f, 0.0f}, {240.0f, 240.0f}, accent);
    GameObject* button = buttonBackground->gameObject;
    auto* item = button->AddComponent<SocialButtonItem>();
    item->_buttonBackground = buttonBackground;
    item->_button = button->AddComponent<engine::Button>();
    item->_logo = PlacedImage("Logo", button, {0.0f, 20.0f}, {140.0f, 140.0f}, Color::white());
    item->_coinIcon = PlacedImage("CoinIcon", button, {-50.0f, -85.0f}, {50.0f, 50.0f},
                                  Color{1.0f, 0.8f, 0.2f, 1.0f});
    item->_coinText = PlacedText("CoinText", button, {30.0f, -85.0f}, {140.0f, 50.0f}, 36.0f);
    // Kept inactive so that the prototype does not show up as an extra button beside its copies.
    button->SetActive(false);
    popup->_buttonTemplate = button;

    // A platform that is not listed here has no entry in _iconList, so CreateButtons logs it and
    // shows no logo. Adding a network therefore means extending this list too.
    for (SocialMediaType type : {SocialMediaType::Instagram, SocialMediaType::Facebook,
                                 SocialMediaType::TikTok, SocialMediaType::Reddit}) {
        const std::string path =
            "TarvelonUI/Social/Icons/" + std::string(SocialMediaTypeName(type));
        // The sprite is registered under its path first, because the load on the next line looks
        // it up there. Only sprites that load enter the list.
        engine::Resources::AddSprite(path, 128, 128);
        if (auto sprite = engine::Resources::LoadSprite(path))
            popup->_iconList.push_back({type, *sprite});
    }
    return root;
}

}  // namespace

// Hands over the builder under the popup's path, so this has to run before the popup is requested
// by that path.
void RegisterSocialPopupTemplate() {
    engine::Resources::RegisterTemplate(PopupPaths::Social, BuildSocialPopup);
}
