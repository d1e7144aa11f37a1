/*
 * Fills one social button's widgets and passes its clicks to TarvelonSocialIntegration. Initialize
 * has to run before a click can count, since it sets the platform and binds the handler.
 */
#include "sdk/store/SocialButtonItem.h"

#include "platform/GameObject.h"
#include "sdk/popups/PopupWidgets.h"

void SocialButtonItem::Initialize(const std::optional<engine::Sprite>& logo,
                                  std::int32_t coinAmount, SocialMediaType platform,
                                  bool rewardTaken) {
    _platform = platform;
    // Without a logo the image keeps the sprite it already has.
    if (logo && _logo) _logo->sprite = logo->name;
    if (_coinText) _coinText->text = coinAmount > 0 ? "+" + std::to_string(coinAmount) : "";
    if (_coinIcon) _coinIcon->gameObject->SetActive(coinAmount > 0 && !rewardTaken);
    PopupWidgets::Bind(_button.Get(), clickHandle_, this, [this] { OnClick(); });
}

void SocialButtonItem::ApplyButtonColor(engine::Color color) {
    if (_buttonBackground) _buttonBackground->color = color;
}

void SocialButtonItem::OnClick() {
    TarvelonSocialIntegration::SocialButtonClick(_platform);
    // Hidden on the click itself, whatever the call above led to.
    if (_coinIcon && _coinIcon->gameObject->ActiveSelf()) _coinIcon->gameObject->SetActive(false);
}
