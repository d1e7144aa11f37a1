/*
 * Connects the game to the support SDK and builds the player details sent with each screen. Init
 * checks the backend switch and both ids, then installs the SDK and fills the static state that
 * the show methods rely on. Each show method returns quietly unless IsActive holds, then sends an
 * event with the current level and opens the screen with a freshly built ConfigurationMap. Details
 * are therefore as recent as the moment the screen is opened.
 */
#include "sdk/adapters/TarvelonSupportDesk.h"

#include <charconv>

#include "platform/Application.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/Utils.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MonitoringUtils.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// The value is always text, whatever the type says: level 12 becomes {"type": "number", "value":
// "12"}.
ordered_json Field(const char* type, std::string value) {
    return ordered_json{{"type", type}, {"value", std::move(value)}};
}

ordered_json Singleline(std::string value) {
    return Field("singleline", std::move(value));
}

ordered_json Number(std::int64_t value) {
    return Field("number", std::to_string(value));
}

// Shortest text that reads back as the same float, with '.' whatever the locale.
ordered_json Number(float value) {
    // 32 characters are ample for the shortest form of a float. to_chars writes no terminating
    // zero, so the length comes from result.ptr. 0.1f gives "0.1", while widening it to double
    // first would give 0.10000000149011612.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return Field("number", std::string(text, result.ptr));
}

ordered_json Checkbox(bool value) {
    return Field("checkbox", value ? "true" : "false");
}

// Turns a caller's value into plain JSON of its own type, without the type and value pair that
// Field makes. An empty variant becomes null.
ordered_json ToJson(const AdapterValue& value) {
    return std::visit(
        [](const auto& v) -> ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return v;
        },
        value);
}

std::int32_t CurrentLevel() {
    return MonitoringUtils::GetInstance().GetCurrentLevel().level;
}

}  // namespace

TarvelonSupportDesk::TarvelonSupportDesk(std::shared_ptr<ISupportDeskSdk> sdk)
    : sdk_(std::move(sdk)) {}

bool TarvelonSupportDesk::IsActive() {
    // The weak pointer expires with the adapter, so destroying the adapter switches the static
    // methods off although `help` still holds the SDK.
    return !_instance.expired() && _intialized;
}

void TarvelonSupportDesk::ResetForTests() {
    _instance.reset();
    _intialized = false;
    help.reset();
}

void TarvelonSupportDesk::Init(const std::string& domainName, const std::string& appId) {
    const TarvelonCore* core = TarvelonCore::Instance();
    // The switch is read from the open response here only, so Init must run after that response
    // has arrived; an earlier call does nothing.
    if (!core || !core->openResponse.internal_config.support_desk_enabled) return;
    if (domainName.empty()) {
        TarvelonLog::LogError(kTag, "Domain name is empty!");
        return;
    }
    if (appId.empty()) {
        TarvelonLog::LogError(kTag, "AppID is empty!");
        return;
    }
    _instance = weak_from_this();
    help = sdk_;
    // Installed with an empty configuration; the player's details go along with each show call
    // instead.
    help->Install(appId, domainName, ordered_json::object());
    // Set after Install returns, so if the first install throws, the adapter stays inactive.
    _intialized = true;
}

ordered_json TarvelonSupportDesk::ConfigurationMap() {
    const TarvelonCore* core = TarvelonCore::Instance();
    const std::string userId = core ? core->userId : "";
    const std::string attributionId = core ? core->attributionId : "";
    const LtvManager& ltv = LtvManager::GetInstance();
    ordered_json cifs;
    cifs["platform"] = Singleline(engine::Application::PlatformName());
    cifs["device"] = Singleline(Utils::Device().deviceModel);
    cifs["user_id"] = Singleline(userId);
    // Both ids joined by '|': "u1" and "a1" give "u1|a1". Without a core both are empty and the
    // value is just "|".
    cifs["userJourneyId"] = Singleline(userId + "|" + attributionId);
    cifs["app_version"] = Singleline(engine::Application::Version());
    // The explicit 64-bit type picks the integer overload; a plain 32-bit level would be ambiguous
    // between the integer and the float one.
    cifs["level"] = Number(std::int64_t{CurrentLevel()});
    cifs["user_tag"] = Singleline(RemoteConfig::GetInstance().GetTag());
    cifs["game_id"] = TarvelonSettings::Get().ids.gameID;
    cifs["idfv"] = core ? core->idfv : "";
    cifs["ltv"] = Number(ltv.LifeTimeRevenue);
    cifs["buyer"] = Checkbox(ltv.IsBuyer);
    cifs["iap_ltv"] = Number(ltv.IapLifetimeRevenue);
    return ordered_json{{"cifs", std::move(cifs)}};
}

void TarvelonSupportDesk::ShowConversation() {
    if (!IsActive()) return;
    Tarvelon::Event("support_show_conversation", CurrentLevel());
    help->ShowConversation(ConfigurationMap());
}

void TarvelonSupportDesk::ShowFAQs() {
    if (!IsActive()) return;
    Tarvelon::Event("support_show_FAQ", CurrentLevel());
    help->ShowFAQs(ConfigurationMap());
}

void TarvelonSupportDesk::ShowConversationWithInitialMessage(
    const std::string& initialMessage, const std::optional<AdapterParameters>& additionalCifs) {
    if (!IsActive()) return;
    Tarvelon::Event("support_show_conversation_report", CurrentLevel());
    ordered_json config = ConfigurationMap();
    // The caller's fields are written last and win over the built-in ones: a key "level" with the
    // value 7 replaces the whole level field by a plain 7. A replaced key keeps its place, and a
    // new one is added at the end.
    if (additionalCifs)
        for (const auto& [key, value] : *additionalCifs) config["cifs"][key] = ToJson(value);
    // The message sits beside "cifs" at the top level, not among the custom fields.
    config["initialUserMessage"] = initialMessage;
    help->ShowConversation(config);
}
