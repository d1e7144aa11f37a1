#pragma once

#include <optional>
#include <string>

// The SDK's credentials and identifiers from the publisher. None of these is
// ever written to a log.
struct TarvelonThirdPartyIds {
    std::string gameID;      // 64 hexadecimal characters
    std::string gameSecret;  // 64 hexadecimal characters; signs every backend body
    std::string appEventsAppId;
    std::string appEventsClientToken;
    std::string attributionAppToken;
    std::string supportDeskDomain;
    std::string supportDeskAppId;
};

// The SDK's settings: identifiers, service roots (with their scheme, no
// trailing "/"; an empty root names no server) and the legal pages. Read once, on first use, from
// "sdk_settings.json" in the assets folder (the folder set by
// SetSettingsPath; else RESTAURANT_ASSETS_DIR; else "assets" beside the
// executable). Members missing from the file keep the built-in defaults; a
// missing or damaged file is logged once and the defaults stay. Main thread.
class TarvelonSettings {
public:
    TarvelonThirdPartyIds ids;
    // Empty: no backend. Every SDK request then fails at once as a
    // connection error, as on a device without network.
    std::string apiRoot;
    std::string devApiRoot = "https://api-dev.tarvelon.example";
    // No live-ops or push server is shipped: their requests fail at once.
    std::string liveOpsRoot;
    std::string pushRoot;
    // The social client's hosts, production and development: the social
    // proxy, the chat server (a websocket scheme) and the live-ops host of
    // its report page.
    std::string socialRoot = "https://social.tarvelon.example";
    std::string devSocialRoot = "https://social-dev.tarvelon.example";
    std::string chatRoot = "wss://chat.tarvelon.example";
    std::string devChatRoot = "wss://chat-dev.tarvelon.example";
    std::string devLiveOpsRoot = "https://liveops-dev.tarvelon.example";
    // The abuse-report page's hosts, production and development.
    std::string reportRoot = "https://report.tarvelon.example";
    std::string devReportRoot = "https://report-dev.tarvelon.example";
    // The web store's checkout sites, production and development.
    std::string paymentSiteRoot = "https://pay.tarvelon.example";
    std::string devPaymentSiteRoot = "https://pay-dev.tarvelon.example";
    std::string termsOfServiceUrl = "https://tarvelon.example/terms";
    std::string privacyPolicyUrl = "https://tarvelon.example/privacy";
    std::string supportEmail = "support@tarvelon.example";
    // The app's consent configuration at the consent platform (14 characters)
    // and the image at the top of its banner.
    std::string cmpRulesetId = "Tq7XkB2mRw9LsP";
    std::string cmpHeaderImageUrl = "https://tarvelon.example/cmp/header.png";

    static constexpr const char* FileName = "sdk_settings.json";

    static const TarvelonSettings& Get();
    // Reads this file instead (forgets what was read before); a later Get reads it.
    static void SetSettingsPath(std::string path);
    // Points the SDK at another backend, e.g. "http://127.0.0.1:8080". Kept
    // across later loads of the file. False (logged, nothing changed) when the
    // text is not an http or https URL.
    static bool SetBackendRoot(const std::string& url);
    // Replaces the whole settings (tests, tools); no file is read afterwards.
    static void Set(TarvelonSettings settings);
    // Back to "not read yet", no path, no backend override.
    static void Reset();

    // Fills `settings` from a settings document; false with `error` set when
    // the text is not a JSON object of the expected shape.
    static bool Parse(const std::string& text, TarvelonSettings& settings, std::string& error);

private:
    static TarvelonSettings Load();
};
