#pragma once

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"
#include "sdk/store/TarvelonSocialIntegration.h"

struct SocialIconData {
    SocialMediaType platform = SocialMediaType::Unknown;
    engine::Sprite logo;
};

// The social-follow popup: the invitation, a close button and one button per
// active network, three on top and the rest below.
class SocialPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "SocialPopup";
    static constexpr const char* Tag = "SocialPopup";
    static constexpr std::size_t TopRowSize = 3;

    // An inactive child of the popup, copied once per button.
    engine::Ref<engine::GameObject> _buttonTemplate;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _contentText;
    engine::Ref<engine::Transform> _topContainer;
    engine::Ref<engine::Transform> _bottomContainer;
    std::vector<SocialIconData> _iconList;

    void Initialize(const std::string& content);

private:
    void CreateButtons();
    void Close();

    engine::EventHandle closeHandle_;
};

// "TarvelonUI/Social/SocialPopup" among the application's resources.
void RegisterSocialPopupTemplate();
