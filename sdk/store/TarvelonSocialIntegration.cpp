/*
 * Turns a remote list of social networks into an invitation popup and raises a one-time reward
 * event for visiting one. GetConfig parses the list once and caches it, and the lookups by network
 * read from that cache. SocialButtonClick notes the network before opening its page; the next
 * focus event reaches CheckSocialRewardOnFocus, which consumes the note, stores the preference
 * mark and raises OnSocialPopupRewardGrant. That path needs the focus hook, which EnsureSetUp
 * subscribes at the latest when a button is clicked.
 */
#include "sdk/store/TarvelonSocialIntegration.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/Preferences.h"
#include "platform/net/OpenUrl.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/store/SocialPopup.h"

namespace {

// The four-iterator form of std::equal also compares lengths, so "face" does not match "facebook".
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool IsKnownPlatform(std::string_view name) {
    return TarvelonSocialIntegration::ParsePlatform(name) != SocialMediaType::Unknown;
}

// Builds keys such as "social_reward_TikTok". Changing either part would orphan the marks already
// stored and let those rewards be raised again.
std::string RewardMark(SocialMediaType type) {
    return std::string(TarvelonSocialIntegration::RewardMarkPrefix) +
           std::string(SocialMediaTypeName(type));
}

// `text` must contain "{0}": without it find gives npos and replace throws std::out_of_range. Only
// the first occurrence is filled.
std::string Filled(std::string text, std::int32_t value) {
    text.replace(text.find("{0}"), 3, std::to_string(value));
    return text;
}

}  // namespace

std::string_view SocialMediaTypeName(SocialMediaType type) {
    switch (type) {
        case SocialMediaType::Instagram:
            return "Instagram";
        case SocialMediaType::Facebook:
            return "Facebook";
        case SocialMediaType::TikTok:
            return "TikTok";
        case SocialMediaType::Reddit:
            return "Reddit";
        case SocialMediaType::Unknown:
            break;
    }
    return "Unknown";
}

void TarvelonSocialIntegration::EnsureSetUp() {
    if (_isSetUp) return;
    // A second subscription would run the focus check twice per event; the flag keeps it to one.
    _isSetUp = true;
    _focusHook = Tarvelon::OnApplicationFocusTrue.Subscribe([] { CheckSocialRewardOnFocus(); });
}

void TarvelonSocialIntegration::ResetForTests() {
    Tarvelon::OnApplicationFocusTrue.Unsubscribe(_focusHook);
    _isSetUp = false;
    _hasOpenedSocialApp = false;
    _lastOpenedPlatform = SocialMediaType::Unknown;
    _cachedConfig.reset();
    _isConfigLoaded = false;
    OnSocialPopupRewardGrant.Clear();
}

const std::optional<SocialButtonList>& TarvelonSocialIntegration::GetConfig() {
    EnsureSetUp();
    if (_isConfigLoaded) return _cachedConfig;
    // Raised before the read, so an absent or malformed document is not read, parsed and logged
    // again on later calls.
    _isConfigLoaded = true;
    const std::string text = RemoteConfig::GetInstance().Get(ConfigKey, "");
    if (text.empty()) return _cachedConfig;
    try {
        _cachedConfig = engine::json::Get<SocialButtonList>(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        TarvelonLog::LogError(Tag, std::string("Error parsing social media config: ") + e.what());
    }
    return _cachedConfig;
}

std::vector<SocialButtonData> TarvelonSocialIntegration::GetActiveButtons() {
    std::vector<SocialButtonData> active;
    const auto& config = GetConfig();
    if (!config) return active;
    for (const SocialButtonData& button : config->buttons)
        if (button.active && IsKnownPlatform(button.name) && !button.url.empty())
            active.push_back(button);
    return active;
}

TarvelonSocialIntegration::RewardInfo TarvelonSocialIntegration::GetRewardInfo(
    const std::vector<SocialButtonData>& buttons) {
    RewardInfo info;
    if (buttons.empty()) return info;
    // Rewards are clamped before comparing: 50 and -5 count as 50 and 0 and so differ, while 0 and
    // -5 count as the same.
    const std::int32_t first = std::max(buttons.front().reward, 0);
    info.MaxReward = first;
    for (const SocialButtonData& button : buttons) {
        const std::int32_t reward = std::max(button.reward, 0);
        info.MaxReward = std::max(info.MaxReward, reward);
        if (reward != first) info.AllSame = false;
    }
    return info;
}

std::string TarvelonSocialIntegration::InvitationText(
    const std::vector<SocialButtonData>& buttons) {
    const RewardInfo info = GetRewardInfo(buttons);
    if (buttons.empty() || info.MaxReward == 0) return PlainInvitation;
    // Rewards of 50 and 50 read "50 coins"; 50 and 20 fall through to "up to 50 coins".
    if (info.AllSame)
        return Filled("Follow us for updates, giveaways, and {0} coins just for hopping on board.",
                      info.MaxReward);
    return Filled(
        "Follow us for updates, giveaways, and up to {0} coins just for hopping on board.",
        info.MaxReward);
}

void TarvelonSocialIntegration::ShowSocialPopup() {
    EnsureSetUp();
    auto* popup = TarvelonPopupManager::Instance().ShowPopup<SocialPopup>(PopupPaths::Social);
    if (!popup) return;
    const std::vector<SocialButtonData> buttons = GetActiveButtons();
    popup->Initialize(InvitationText(buttons));
    // With no usable button the popup still opens with the plain text, but no show event is sent.
    if (buttons.empty()) return;
    std::string names;
    for (const SocialButtonData& button : buttons)
        names += (names.empty() ? "" : ",") + button.name;
    Tarvelon::Event("quillo_socials_show_popup", -1, Params::New().Set("socialButtons", names));
}

// The pointer leads into _cachedConfig and holds until that is reset. The button may be inactive,
// so callers test `active` themselves.
const SocialButtonData* TarvelonSocialIntegration::FirstButtonOf(SocialMediaType type) {
    // Unknown is 4, one past the last index of PlatformNames, so it must be turned away before the
    // lookup.
    if (type == SocialMediaType::Unknown) return nullptr;
    const auto& config = GetConfig();
    if (!config) return nullptr;
    const std::string_view name = PlatformNames[static_cast<std::size_t>(type)];
    for (const SocialButtonData& button : config->buttons)
        if (SameLetters(button.name, name)) return &button;
    return nullptr;
}

bool TarvelonSocialIntegration::IsSocialEnabled(SocialMediaType type) {
    if (type == SocialMediaType::Unknown) return false;
    const auto& config = GetConfig();
    if (!config) return false;
    const std::string_view name = PlatformNames[static_cast<std::size_t>(type)];
    for (const SocialButtonData& button : config->buttons)
        if (button.active && SameLetters(button.name, name)) return !button.url.empty();
    return false;
}

std::int32_t TarvelonSocialIntegration::GetReward(SocialMediaType type) {
    const SocialButtonData* button = FirstButtonOf(type);
    return button && button->active ? std::max(button->reward, 0) : 0;
}

std::optional<std::string> TarvelonSocialIntegration::GetUrl(SocialMediaType type) {
    const SocialButtonData* button = FirstButtonOf(type);
    if (!button || !button->active) return std::nullopt;
    // An active button without an address yields an empty string, not nullopt, so callers check
    // for both.
    return button->url;
}

void TarvelonSocialIntegration::SocialButtonClick(SocialMediaType type) {
    EnsureSetUp();
    if (!IsSocialEnabled(type)) return;
    const std::optional<std::string> url = GetUrl(type);
    if (!url || url->empty()) return;
    // Noted before the page opens, because the focus event that follows the visit reads these two
    // fields. A later click on another network replaces the note.
    _hasOpenedSocialApp = true;
    _lastOpenedPlatform = type;
    const std::string name(SocialMediaTypeName(type));
    Tarvelon::Event("quillo_socials_button_click", -1, Params::New().Set("socialApp", name));
    TarvelonLog::Log(Tag, "Opening social media URL for " + name + ": " + *url);
    engine::OpenUrl::Open(*url);
}

void TarvelonSocialIntegration::CheckSocialRewardOnFocus() {
    if (!_hasOpenedSocialApp || _lastOpenedPlatform == SocialMediaType::Unknown) return;
    const SocialMediaType platform = _lastOpenedPlatform;
    const std::string name(SocialMediaTypeName(platform));
    // Cleared before the mark is checked, so one click is answered by one focus event even when
    // the reward was already given.
    _hasOpenedSocialApp = false;
    _lastOpenedPlatform = SocialMediaType::Unknown;
    if (HasReceivedSocialReward(platform)) {
        TarvelonLog::Log(Tag, "Reward already received for " + name);
        return;
    }
    // The mark is stored before listeners run: a listener that throws, or an app that ends there,
    // does not lead to a second grant.
    MarkSocialRewardReceived(platform);
    OnSocialPopupRewardGrant.Invoke(platform);
    const std::int32_t reward = GetReward(platform);
    TarvelonLog::Log(Tag, "Reward granted for " + name + ": " + std::to_string(reward) + " coins");
    Tarvelon::Event("quillo_socials_reward_grant", -1,
                    Params::New().Set("platform", name).Set("reward", reward));
}

bool TarvelonSocialIntegration::HasReceivedSocialReward(SocialMediaType type) {
    return engine::Preferences::GetInt(RewardMark(type), 0) == 1;
}

void TarvelonSocialIntegration::MarkSocialRewardReceived(SocialMediaType type) {
    engine::Preferences::SetInt(RewardMark(type), 1);
    engine::Preferences::Save();
}

SocialMediaType TarvelonSocialIntegration::ParsePlatform(std::string_view name) {
    // The index becomes the enum value, so PlatformNames must keep the order of SocialMediaType:
    // "TikTok" matches index 2, TikTok.
    for (std::size_t i = 0; i < PlatformNames.size(); ++i)
        if (SameLetters(name, PlatformNames[i])) return static_cast<SocialMediaType>(i);
    return SocialMediaType::Unknown;
}
