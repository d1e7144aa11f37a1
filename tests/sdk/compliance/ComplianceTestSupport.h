/*
 * Builds the backend's open answer from a short string of words and starts the SDK's first scene
 * against it. Gates parses the words into a GateAnswer, OpenAnswer turns that into JSON text, and
 * StartWith routes the text and steps until the gates have had time to act. Tests then find the
 * popup with OnScreen, tap with Press and read what was sent with Posted. One fake bridge serves
 * all runs of a test, so RestartRun has to install its factory again.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace sdktest {

// What the open answer asks of the compliance gates.
struct GateAnswer {
    // Empty means that the answer carries no internal_config at all.
    std::string minAppVersion;
    bool blocked = false;
    bool tos = false;
    bool vppa = false;
    bool ccpa = false;
    bool gdpr = false;
    // Extra remote configuration.
    std::vector<std::string> keys;
    // Runs parallel to keys: values[i] belongs to keys[i], so the two must grow together.
    std::vector<std::string> values;
};

// The gates named in `words`, blank-separated: "tos", "vppa", "ccpa",
// "gdpr", "blocked", "min=<version>", and "<key>=<value>" for any other
// remote configuration.
inline GateAnswer Gates(const std::string& words) {
    GateAnswer g;
    std::istringstream in(words);
    // Extraction splits on blanks, so a configuration value cannot contain one.
    // "popup_ui_config={}" works because it is a single word.
    for (std::string word; in >> word;) {
        // The split is at the first equals sign and later ones stay in the value: "a=b=c" gives
        // key "a" and value "b=c".
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos) {
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "min") {
                g.minAppVersion = value;
            } else {
                g.keys.push_back(key);
                g.values.push_back(value);
            }
        } else {
            // Or-ing keeps a flag that an earlier word has set. A bare word that matches none of
            // these names changes nothing, so a misspelt gate simply stays off.
            g.tos |= word == "tos";
            g.vppa |= word == "vppa";
            g.ccpa |= word == "ccpa";
            g.gdpr |= word == "gdpr";
            g.blocked |= word == "blocked";
        }
    }
    return g;
}

// One shape serves the four consent notices and carries the texts for all of them. The braced list
// of pairs that start with a string becomes a JSON object, not an array.
inline nlohmann::json Notice(bool required, const std::string& content) {
    return {{"required", required},
            {"title", "Title"},
            {"content", content},
            {"privacy_policy_text", "Privacy Policy"},
            {"privacy_policy_url", "https://privacy.example"},
            {"terms_of_service_text", "Terms"},
            {"terms_of_service_url", "https://terms.example"},
            {"consent_text_action_button", "Agree to Terms"},
            {"agree_text_action_button", "Agree"},
            {"decline_text_action_button", "Decline"},
            {"back_to_game_text_action_button", "Back"}};
}

inline std::string OpenAnswer(const GateAnswer& g) {
    // Half a second is the minimum before the game scene loads. Tests that expect the load after
    // an accept step 0.6 seconds, so raising this value means raising theirs.
    std::vector<std::string> keys = {"tarvelon_minimum_time_to_load_gamescene"};
    std::vector<std::string> values = {"0.5"};
    keys.insert(keys.end(), g.keys.begin(), g.keys.end());
    values.insert(values.end(), g.values.begin(), g.values.end());
    // Made an object explicitly: with no gate set it is sent as {} and not as null. Gates that
    // were not asked for are left out, not sent with required set to false.
    nlohmann::json compliance = nlohmann::json::object();
    if (g.tos) compliance["tos"] = Notice(true, "Accept the {{terms}} and {{privacy}}.");
    if (g.vppa) compliance["vppa"] = Notice(true, "Videos in {{game_name}} are private.");
    if (g.ccpa) compliance["ccpa"] = Notice(true, "Sell my data? {{privacy}}");
    if (g.gdpr) compliance["gdpr_ad_consent"] = Notice(true, "Personalised ads? {{privacy}}");
    if (g.blocked)
        compliance["blocked"] = {{"is_blocked", true},
                                 {"title", "Blocked"},
                                 {"content", "You are blocked."},
                                 {"warning_text", "Contact us."},
                                 {"button_text", "Delete request"}};
    nlohmann::json answer = {{"user_id", "u"},
                             {"user_country", "us"},
                             {"remote_config_json", ConfigText("t", keys, values)},
                             {"compliance", compliance}};
    if (!g.minAppVersion.empty())
        answer["internal_config"] = {{"min_app_version", g.minAppVersion}};
    return answer.dump();
}

// The SDK's first scene against the signed loopback backend, with the
// popups' templates and a recording bridge.
class ComplianceFixture : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        bridge = std::make_shared<FakeAndroidBridge>();
        // The factory reads the member when it is called, so callers share the bridge that the
        // test inspects.
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    void StartWith(const GateAnswer& gates) {
        // The route is in place before the scene loads, so the first open request already meets
        // this answer.
        backend.Route(TarvelonConstants::OPEN, test::ScriptedResponse::Ok(OpenAnswer(gates)));
        LoadFirstScene();
        // Three waits in order: the open request is reported, the loopback traffic settles, then a
        // few frames let the answer take effect. A failed ASSERT leaves this helper but does not
        // end the calling test.
        ASSERT_TRUE(StepUntil([] { return !ReportsOf("open_request").empty(); }));
        ASSERT_TRUE(SettleLoopback());
        StepSeconds(0.1);
    }

    // The next start of the app, with the same recording bridge.
    void RestartRun() {
        // Recorded calls carry over with the bridge, so CallsOf counts over all runs of the test.
        Restart();
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    template <class T>
    static T* OnScreen() {
        // Existing() looks for a host without asking for one to be made. The result is null with
        // no host, with no popup, or when the popup on screen has no T.
        TarvelonPopupManager* host = TarvelonPopupManager::Existing();
        engine::GameObject* popup = host ? host->CurrentPopup() : nullptr;
        return popup ? popup->GetComponent<T>() : nullptr;
    }

    // Taps a button and lets the frame end.
    void Press(engine::Component* button) {
        ASSERT_NE(button, nullptr);
        // Gives a popup that was shown just now one frame before it is tapped.
        Frame();
        Tap(button);
        Frame();
    }

    // The posted records of one path, in order.
    std::vector<nlohmann::json> Posted(const std::string& path) const {
        std::vector<nlohmann::json> records;
        for (const auto& request : backend.RequestsTo(path)) records.push_back(RecordOf(request));
        return records;
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
};

}  // namespace sdktest
