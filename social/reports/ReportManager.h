#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/RemoteConfig.h"

namespace ReportRemoteKeys {
inline constexpr RemoteConfigKey<bool> DevEnabled{"tarvelon_report_dev_enabled", false};
inline constexpr RemoteConfigKey<bool> WebViewEnabled{"tarvelon_report_webview_enabled", false};
}  // namespace ReportRemoteKeys

// Opens the publisher's report page for a player, a team or a chat message,
// with the target in the query and a token that signs who reports, and
// records an analytics event. An empty target opens nothing. No log line
// carries the token. Main thread only.
class ReportManager {
public:
    static constexpr const char* Tag = "ReportManager";
    static constexpr const char* Path = "/report_server/report";

    static void ReportPlayer(const std::string& targetSocialId);
    static void ReportTeam(const std::string& targetTeamId);
    static void ReportMessage(const std::string& messageId,
                              const std::optional<std::string>& channelId);

    // Base + "?" + `extraQuery` + "&type=" + type + "&token=" + token; none
    // (logged) without a running SDK core to sign it.
    static std::optional<std::string> BuildReportUrl(const std::string& type,
                                                     const std::string& extraQuery);
    // In the SDK's web view or the system browser, as remote configuration says.
    static void OpenReportUrl(const std::string& url);
};
