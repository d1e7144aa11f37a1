#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/JsonRead.h"

enum class SocialMediaType { Instagram = 0, Facebook = 1, TikTok = 2, Reddit = 3, Unknown = 4 };

// "Instagram", "Facebook", "TikTok", "Reddit", "Unknown": the events' and the
// reward marks' spelling.
std::string_view SocialMediaTypeName(SocialMediaType type);

// One network of the remote document "quillo_social_popup_config".
struct SocialButtonData {
    std::string name;  // the network, matched without regard to case
    std::string url;
    bool active = false;
    std::int32_t reward = 0;  // coins; below 0 counts as 0
};
ENGINE_JSON_RECORD(SocialButtonData, name, url, active, reward)

struct SocialButtonList {
    std::vector<SocialButtonData> buttons;
};
ENGINE_JSON_RECORD(SocialButtonList, buttons)

// The social-follow invitation: a popup with one button per configured
// network; the first return to the game after opening a network's page
// raises the reward event once per network for ever (the marks are
// preferences). Nothing is set up before the first call, not even the focus
// hook. Main thread only.
class TarvelonSocialIntegration {
public:
    static constexpr const char* Tag = "TarvelonSocialIntegration";
    static constexpr const char* ConfigKey = "quillo_social_popup_config";
    static constexpr const char* RewardMarkPrefix = "social_reward_";
    static constexpr const char* PlainInvitation = "Follow us for updates and giveaways.";
    // The lower-case names of the four networks, by type.
    static constexpr std::array<std::string_view, 4> PlatformNames = {"instagram", "facebook",
                                                                      "tiktok", "reddit"};

    static inline engine::Event<SocialMediaType> OnSocialPopupRewardGrant;

    struct RewardInfo {
        std::int32_t MaxReward = 0;
        bool AllSame = true;
    };

    static void ShowSocialPopup();
    // Active, of a known network and with an address; configuration order.
    static std::vector<SocialButtonData> GetActiveButtons();
    static RewardInfo GetRewardInfo(const std::vector<SocialButtonData>& buttons);
    // The invitation text for these buttons.
    static std::string InvitationText(const std::vector<SocialButtonData>& buttons);
    // Read once per run; none when absent or unreadable.
    static const std::optional<SocialButtonList>& GetConfig();
    static bool IsSocialEnabled(SocialMediaType type);
    static std::int32_t GetReward(SocialMediaType type);
    static std::optional<std::string> GetUrl(SocialMediaType type);
    static void SocialButtonClick(SocialMediaType type);
    static void CheckSocialRewardOnFocus();
    static bool HasReceivedSocialReward(SocialMediaType type);
    static void MarkSocialRewardReceived(SocialMediaType type);
    static SocialMediaType ParsePlatform(std::string_view name);

    // Back to "never used" (hook removed, configuration forgotten). For tests.
    static void ResetForTests();

private:
    static void EnsureSetUp();
    // The first button of the type's network, or null.
    static const SocialButtonData* FirstButtonOf(SocialMediaType type);

    static inline bool _hasOpenedSocialApp = false;
    static inline SocialMediaType _lastOpenedPlatform = SocialMediaType::Unknown;
    static inline std::optional<SocialButtonList> _cachedConfig;
    static inline bool _isConfigLoaded = false;
    static inline bool _isSetUp = false;
    static inline engine::EventHandle _focusHook;
};
