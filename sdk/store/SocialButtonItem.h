#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/store/TarvelonSocialIntegration.h"

// One network's button of the social-follow popup: its logo and, while the
// reward is still to be had, the coins it promises.
class SocialButtonItem : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _buttonBackground;
    engine::Ref<engine::Image> _logo;
    engine::Ref<engine::Image> _coinIcon;
    engine::Ref<engine::Text> _coinText;
    SocialMediaType _platform = SocialMediaType::Unknown;

    void Initialize(const std::optional<engine::Sprite>& logo, std::int32_t coinAmount,
                    SocialMediaType platform, bool rewardTaken);
    void ApplyButtonColor(engine::Color color);
    void OnClick();

private:
    engine::EventHandle clickHandle_;
};
