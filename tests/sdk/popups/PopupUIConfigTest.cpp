/*
 * Checks how the remote document popup_ui_config decides, per popup type, whether the SDK's own
 * popup is used. One test runs a table of documents, the other shows that the first answer stays
 * for the run. The document has to be in RemoteConfig before the first question, which is what
 * reads it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/Tarvelon.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/popups/PopupUIConfig.h"

namespace {

using namespace sdktest;

class PopupUIConfigTest : public PopupFixture {};

// An empty document means that the key is not set at all, which gives other answers than an empty
// object.
struct SwitchCase {
    const char* name;
    std::optional<std::string> document;
    bool tos, error, alert;
    bool logged;
};

// A missing or unusable document leaves these three types on, while a valid one turns on only what
// it names as true: {"tos": false, "error": true} gives false, true and, for the absent alert,
// false.
TEST_F(PopupUIConfigTest, SwitchesEachTypeFromTheRemoteDocument) {
    const SwitchCase cases[] = {
        {"no document", std::nullopt, true, true, true, false},
        {"empty object", "{}", false, false, false, false},
        {"tos off", R"({"tos": false, "error": true})", false, true, false, false},
        {"unparsable", "{tos: ", true, true, true, true},
        {"not a boolean", R"({"tos": "no"})", true, true, true, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The config keeps its first reading, so without this reset the later cases would get the
        // first one's answers.
        PopupUIConfig::ResetForTests();
        RemoteConfig::GetInstance().Clear();
        if (c.document) RemoteConfig::GetInstance().SetValue(PopupUIConfig::RemoteKey, *c.document);
        engine::LogCapture log;
        EXPECT_EQ(PopupUIConfig::UseNewPopupSystem(PopupType::Tos), c.tos);
        EXPECT_EQ(Tarvelon::UseNewPopupSystem(PopupType::Error), c.error);
        EXPECT_EQ(PopupUIConfig::UseNewPopupSystem(PopupType::Alert), c.alert);
        EXPECT_EQ(log.Contains("Error parsing popup_ui_config: "), c.logged);
        // Types without an entry never use the SDK popup.
        for (PopupType t : {PopupType::InGameSettings, PopupType::Social, PopupType::AgeBlocked})
            EXPECT_FALSE(PopupUIConfig::UseNewPopupSystem(t));
    }
}

TEST_F(PopupUIConfigTest, IsReadOncePerRun) {
    RemoteConfig::GetInstance().SetValue(PopupUIConfig::RemoteKey, R"({"alert": true})");
    EXPECT_TRUE(PopupUIConfig::UseNewPopupSystem(PopupType::Alert));
    RemoteConfig::GetInstance().SetValue(PopupUIConfig::RemoteKey, R"({"alert": false})");
    EXPECT_TRUE(PopupUIConfig::UseNewPopupSystem(PopupType::Alert))
        << "a later remote change is unseen";
}

}  // namespace
