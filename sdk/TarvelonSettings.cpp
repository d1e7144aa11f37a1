/*
 * Reads the SDK settings from a JSON file on first use and keeps them in one process-wide State.
 * Get loads when nothing is held; SetSettingsPath drops the held copy so that the next Get reads
 * again. A backend override is stored beside the settings, so Load can put it back over whatever
 * the file says. Parse fills a copy and hands it over at the end, so a rejected document changes
 * nothing.
 */
#include "sdk/TarvelonSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/net/Url.h"

namespace {

// An empty loaded means "not read yet". backendRoot is separate from it because SetSettingsPath
// clears loaded while the override has to survive.
struct State {
    std::optional<TarvelonSettings> loaded;
    std::optional<std::string> path;
    std::optional<std::string> backendRoot;
};

// One backend serves the API, live-ops and push paths (they do not overlap).
void ApplyBackendRoot(TarvelonSettings& settings, const std::string& root) {
    // Just these three roots move; the development roots and the social, chat, report and payment
    // hosts keep their values.
    settings.apiRoot = root;
    settings.liveOpsRoot = root;
    settings.pushRoot = root;
}

State& GetState() {
    static State state;
    return state;
}

std::string DefaultPath() {
    // An empty variable counts as unset. The variable names the assets folder itself, so "/opt/a"
    // gives "/opt/a/sdk_settings.json", while an executable at "/opt/game/run" gives
    // "/opt/game/assets/sdk_settings.json".
    if (const char* env = std::getenv("RESTAURANT_ASSETS_DIR"); env != nullptr && *env != '\0')
        return std::string(env) + "/" + TarvelonSettings::FileName;
    // With an error_code a failing read_symlink does not throw; the path then starts at the
    // working directory.
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string folder = error ? std::string(".") : exe.parent_path().string();
    return folder + "/assets/" + TarvelonSettings::FileName;
}

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Absent or null keeps the default; anything but a text is an error.
bool ReadText(const nlohmann::json& object, const char* name, std::string& out,
              std::string& error) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return true;
    if (!found->is_string()) {
        error = std::string("\"") + name + "\" is not a text";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

}  // namespace

bool TarvelonSettings::Parse(const std::string& text, TarvelonSettings& settings,
                             std::string& error) {
    // The false turns exceptions off: broken text comes back as a discarded value, tested next.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Starting from the caller's values is what lets absent members keep their defaults.
    TarvelonSettings read = settings;
    // The whole object may be absent, but unlike the text members it may not be null: null is not
    // an object and rejects the document.
    if (auto ids = document.find("TarvelonThirdPartyIds"); ids != document.end()) {
        if (!ids->is_object()) {
            error = "\"TarvelonThirdPartyIds\" is not an object";
            return false;
        }
        TarvelonThirdPartyIds& i = read.ids;
        // The chain stops at the first bad member, so error names that one.
        if (!ReadText(*ids, "gameID", i.gameID, error) ||
            !ReadText(*ids, "gameSecret", i.gameSecret, error) ||
            !ReadText(*ids, "appEventsAppId", i.appEventsAppId, error) ||
            !ReadText(*ids, "appEventsClientToken", i.appEventsClientToken, error) ||
            !ReadText(*ids, "attributionAppToken", i.attributionAppToken, error) ||
            !ReadText(*ids, "supportDeskDomain", i.supportDeskDomain, error) ||
            !ReadText(*ids, "supportDeskAppId", i.supportDeskAppId, error))
            return false;
    }
    if (!ReadText(document, "apiRoot", read.apiRoot, error) ||
        !ReadText(document, "devApiRoot", read.devApiRoot, error) ||
        !ReadText(document, "liveOpsRoot", read.liveOpsRoot, error) ||
        !ReadText(document, "pushRoot", read.pushRoot, error) ||
        !ReadText(document, "socialRoot", read.socialRoot, error) ||
        !ReadText(document, "devSocialRoot", read.devSocialRoot, error) ||
        !ReadText(document, "chatRoot", read.chatRoot, error) ||
        !ReadText(document, "devChatRoot", read.devChatRoot, error) ||
        !ReadText(document, "devLiveOpsRoot", read.devLiveOpsRoot, error) ||
        !ReadText(document, "reportRoot", read.reportRoot, error) ||
        !ReadText(document, "devReportRoot", read.devReportRoot, error) ||
        !ReadText(document, "paymentSiteRoot", read.paymentSiteRoot, error) ||
        !ReadText(document, "devPaymentSiteRoot", read.devPaymentSiteRoot, error) ||
        !ReadText(document, "termsOfServiceUrl", read.termsOfServiceUrl, error) ||
        !ReadText(document, "privacyPolicyUrl", read.privacyPolicyUrl, error) ||
        !ReadText(document, "supportEmail", read.supportEmail, error) ||
        !ReadText(document, "cmpRulesetId", read.cmpRulesetId, error) ||
        !ReadText(document, "cmpHeaderImageUrl", read.cmpHeaderImageUrl, error))
        return false;
    // Runs over the roots whether they came from the file or from the defaults. The legal pages
    // and the image are full addresses and stay as written.
    for (std::string* root :
         {&read.apiRoot, &read.devApiRoot, &read.liveOpsRoot, &read.pushRoot, &read.socialRoot,
          &read.devSocialRoot, &read.chatRoot, &read.devChatRoot, &read.devLiveOpsRoot,
          &read.reportRoot, &read.devReportRoot, &read.paymentSiteRoot, &read.devPaymentSiteRoot})
        *root = WithoutTrailingSlash(std::move(*root));
    settings = std::move(read);
    return true;
}

TarvelonSettings TarvelonSettings::Load() {
    State& state = GetState();
    const std::string path = state.path.value_or(DefaultPath());
    TarvelonSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("<TARVELON SETTINGS> No SDK settings at " + path +
                             "; built-in defaults used");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        // The message names the file and the fault, never a value from it.
        if (!Parse(text.str(), settings, error))
            engine::Log::Error("<TARVELON SETTINGS> SDK settings " + path + " ignored: " + error);
    }
    // Comes after parsing so the override wins over the file, and also applies when the file was
    // missing or rejected.
    if (state.backendRoot) ApplyBackendRoot(settings, *state.backendRoot);
    return settings;
}

// A failed load is held too, as defaults, so the file is not tried again until SetSettingsPath or
// Reset. Both of those destroy the object behind the returned reference, so callers should not
// keep it across them.
const TarvelonSettings& TarvelonSettings::Get() {
    State& state = GetState();
    if (!state.loaded) state.loaded = Load();
    return *state.loaded;
}

void TarvelonSettings::SetSettingsPath(std::string path) {
    State& state = GetState();
    state.path = std::move(path);
    state.loaded.reset();
}

bool TarvelonSettings::SetBackendRoot(const std::string& url) {
    const auto parts = engine::Url::Parse(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        engine::Log::Error("<TARVELON SETTINGS> Backend root must be an http or https URL: " +
                           engine::Url::ForLog(url));
        return false;
    }
    State& state = GetState();
    state.backendRoot = WithoutTrailingSlash(url);
    // Settings already held are changed in place, so references from Get see the new roots;
    // otherwise Load applies the override later.
    if (state.loaded) ApplyBackendRoot(*state.loaded, *state.backendRoot);
    return true;
}

// Stored as given: a backend root set earlier is not applied to these settings, but a later
// SetBackendRoot changes them.
void TarvelonSettings::Set(TarvelonSettings settings) {
    GetState().loaded = std::move(settings);
}

void TarvelonSettings::Reset() {
    GetState() = State{};
}
