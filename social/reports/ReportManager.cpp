/*
 * Sends a player to the web page for reporting someone or something. The three public calls differ
 * only in their query, type and event names and share the helper Report, which checks the target,
 * has BuildReportUrl add host and token, opens the page and then records the event. Remote
 * configuration picks the host and the kind of browser at the time of each report.
 */
#include "social/reports/ReportManager.h"

#include "chat/JwtHelper.h"
#include "platform/net/OpenUrl.h"
#include "platform/net/Url.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/MonitoringUtils.h"
#include "social/core/Social.h"

namespace {

// The level sent along is the one current at the time of the event.
void SendEvent(const std::string& type) {
    Tarvelon::Event(type, MonitoringUtils::GetInstance().GetCurrentLevel().level, std::nullopt, "");
}

// Opens the page for a target that is present, else records why not.
void Report(const std::string& targetId, const std::string& type, const std::string& extraQuery,
            const char* nullIdEvent, const char* nullIdText, const char* successEvent) {
    // Checked before anything else, so that no token is made for a report without a target.
    if (targetId.empty()) {
        SendEvent(nullIdEvent);
        TarvelonLog::LogError(ReportManager::Tag, nullIdText);
        return;
    }
    const std::optional<std::string> url = ReportManager::BuildReportUrl(type, extraQuery);
    // Already logged by BuildReportUrl; no page opens and no success event is sent.
    if (!url) return;
    ReportManager::OpenReportUrl(*url);
    // Says that the page was asked to open, not that the player went on to send the report.
    SendEvent(successEvent);
}

}  // namespace

void ReportManager::ReportPlayer(const std::string& targetSocialId) {
    // The query is built before Report looks at the id; for an empty id it is simply dropped.
    Report(targetSocialId, "player",
           "target_social_id=" + engine::Url::EscapeQueryValue(targetSocialId),
           "player_report_null_id", "targetSocialId is null or empty", "player_reported");
}

void ReportManager::ReportTeam(const std::string& targetTeamId) {
    Report(targetTeamId, "team", "team_id=" + engine::Url::EscapeQueryValue(targetTeamId),
           "team_report_null_id", "targetTeamId is null or empty", "team_reported");
}

void ReportManager::ReportMessage(const std::string& messageId,
                                  const std::optional<std::string>& channelId) {
    // A message without a channel still sends the key, as "&channel=" with nothing after it.
    Report(messageId, "message",
           "message_id=" + engine::Url::EscapeQueryValue(messageId) +
               "&channel=" + engine::Url::EscapeQueryValue(channelId.value_or("")),
           "message_report_null_id", "messageId is null or empty", "message_reported");
}

std::optional<std::string> ReportManager::BuildReportUrl(const std::string& type,
                                                         const std::string& extraQuery) {
    const TarvelonCore* core = TarvelonCore::Instance();
    // The core supplies the user, game and secret that go into the token, so without it no URL can
    // be built.
    if (core == nullptr) {
        TarvelonLog::LogError(Tag, "A report needs a running SDK core to sign it");
        return std::nullopt;
    }
    const TarvelonSettings& settings = TarvelonSettings::Get();
    const std::string& host =
        ReadRemote(ReportRemoteKeys::DevEnabled) ? settings.devReportRoot : settings.reportRoot;
    // Made anew for each URL and tied to the player's social id as it is now.
    const std::string token = JwtHelper::GenerateJwtToken(
        core->userId, core->gameID, core->GameSecret(), Social::Instance().GetPlayer().socialId);
    // extraQuery is inserted as it stands, so callers have to escape its values first, as the
    // three report calls do. For team 42 the query reads "team_id=42&type=team&token=" and then
    // the token.
    return host + Path + "?" + extraQuery + "&type=" + engine::Url::EscapeQueryValue(type) +
           "&token=" + token;
}

void ReportManager::OpenReportUrl(const std::string& url) {
    // Either way the same URL is opened, token included; with the key's default of false it goes
    // to the system browser.
    if (ReadRemote(ReportRemoteKeys::WebViewEnabled)) {
        TarvelonAndroid::openURLInWebView(url);
    } else {
        engine::OpenUrl::Open(url);
    }
}
