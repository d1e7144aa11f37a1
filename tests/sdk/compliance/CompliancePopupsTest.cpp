/*
 * Shows compliance popups directly through the popup manager, fills them with Initialize and
 * presses their buttons, so no gate decides what appears. Texts and labels are read from the live
 * widgets, while the effect of a button is seen through callbacks, opened addresses and recorded
 * reports. The popup manager, the application settings and the address history are reached through
 * static calls, so tests that change an application setting put it back by hand at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/net/OpenUrl.h"
#include "sdk/compliance/BlockedPopup.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/ComplianceTestSupport.h"
#include "sdk/compliance/ForceUpdatePopup.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/compliance/PINPopup.h"
#include "sdk/compliance/TOSPopup.h"
#include "sdk/compliance/VPPAPopup.h"
#include "sdk/popups/PopupWidgets.h"

namespace sdktest {
namespace {

// The popups on their own: shown from their templates and initialised as
// the gates would, on a core that is not started.
class CompliancePopupsTest : public ComplianceFixture {
protected:
    // The base fixture goes first because it installs the recording bridge. The address history is
    // emptied so that a test can compare the whole list and not just its last entry.
    void SetUp() override {
        ComplianceFixture::SetUp();
        core = engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
        engine::OpenUrl::ClearHistory();
    }

    // Being static, this can be called from a lambda that captures nothing, as in
    // AnActionsNextPopupSurvivesTheClose. The pointer is for use while the popup is up; the tests
    // don't touch it after the press that closes it.
    template <class T>
    static T* Show(const char* path) {
        return TarvelonPopupManager::Instance().ShowPopup<T>(path);
    }

    // The result of LabelOf is dereferenced at once, so the button passed in must have a label.
    static std::string Label(const engine::Ref<engine::Button>& button) {
        return PopupWidgets::LabelOf(button.Get())->text;
    }

    TarvelonCore* core = nullptr;
};

// The terms show their accept label as sent; the others in upper case.
TEST_F(CompliancePopupsTest, ButtonLabels) {
    auto* terms = Show<TOSPopup>(PopupPaths::Tos);
    // The callback is null because this test reads labels and presses nothing.
    terms->Initialize("Read {{terms}}", "Terms", "https://t.example", "Privacy",
                      "https://p.example", "Agree to Terms", nullptr);
    EXPECT_EQ(Label(terms->acceptButton), "Agree to Terms");
    auto* vppa = Show<VPPAPopup>(PopupPaths::Vppa);
    vppa->Initialize("Videos", "Accept", nullptr);
    EXPECT_EQ(Label(vppa->acceptButton), "ACCEPT");
    auto* blocked = Show<BlockedPopup>(PopupPaths::Blocked);
    blocked->Initialize("Blocked", "Careful", "Delete request", nullptr);
    EXPECT_EQ(Label(blocked->actionButton), "DELETE REQUEST");
    EXPECT_EQ(blocked->warningText->text, "Careful");
    auto* update = Show<ForceUpdatePopup>(PopupPaths::ForceUpdate);
    // The last argument decides whether the support button is active;
    // ForceUpdateOpensTheStoreAndStays passes false and finds it inactive. The support label is an
    // exception to the upper-casing and stays as sent.
    update->Initialize("New version", "Update", "Contact Support", true);
    EXPECT_EQ(Label(update->updateButton), "UPDATE");
    EXPECT_EQ(Label(update->supportButton), "Contact Support");
    auto* pin = Show<PINPopup>(PopupPaths::Pin);
    Pin answer;
    answer.content = "PIN 42";
    pin->Initialize(answer, "Go Back", nullptr);
    EXPECT_EQ(Label(pin->backButton), "GO BACK");
    auto* ccpa = Show<CcpaPopup>(PopupPaths::Ccpa);
    // None of the texts passed in gives the submit label, so SAVE does not depend on this call.
    ccpa->Initialize("T", "C", "P", "https://p.example", "No", "Yes", "Back", nullptr, nullptr);
    EXPECT_EQ(Label(ccpa->submitButton), "SAVE");
}

TEST_F(CompliancePopupsTest, TermsLinksAndAcceptClosesBeforeTheAction) {
    auto* terms = Show<TOSPopup>(PopupPaths::Tos);
    // Starts false and is written only by the accept callback, so the test also fails if that
    // callback never runs.
    bool closedFirst = false;
    terms->Initialize("Read the {{terms}} and the {{privacy}}.", "Terms", "https://t.example",
                      "Privacy", "https://p.example", "OK",
                      [&] { closedFirst = !TarvelonPopupManager::PopupOnScreen(); });
    EXPECT_NE(terms->contentText->text.find("<link=\"https://t.example\">"), std::string::npos);
    EXPECT_NE(terms->contentText->text.find("<link=\"https://p.example\">"), std::string::npos);
    Press(terms->acceptButton.Get());
    EXPECT_TRUE(closedFirst);
}

TEST_F(CompliancePopupsTest, CcpaSubmitSendsTheCheckboxState) {
    for (bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "unticked" : "untouched");
        // A fresh list for each pass catches a wrong callback as well as one that runs twice.
        std::vector<std::string> answers;
        auto* ccpa = Show<CcpaPopup>(PopupPaths::Ccpa);
        ccpa->Initialize(
            "T", "Sell? {{privacy}}", "Privacy", "https://p.example", "No", "Yes", "Back",
            [&] { answers.push_back("agree"); }, [&] { answers.push_back("decline"); });
        EXPECT_TRUE(ccpa->consentCheckbox->IsOn());
        // The box starts ticked, so one press clears it. The untouched pass must then end in
        // {"agree"} and the other in {"decline"}.
        if (untick) Press(ccpa->consentCheckbox.Get());
        Press(ccpa->submitButton.Get());
        EXPECT_EQ(answers, std::vector<std::string>{untick ? "decline" : "agree"});
        EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    }
}

TEST_F(CompliancePopupsTest, GdprCancelAnswersNothing) {
    // Both callbacks raise the same counter, so an answer of either kind would show up as a value
    // other than 0.
    int answers = 0;
    auto* gdpr = Show<GdprPopup>(PopupPaths::Gdpr);
    gdpr->Initialize(
        "T", "Ads? {{privacy}}", "Privacy", "https://p.example", "Decline", "Agree", "",
        [&] { ++answers; }, [&] { ++answers; });
    EXPECT_EQ(Label(gdpr->agreeButton), "AGREE");
    EXPECT_EQ(Label(gdpr->cancelButton), "BACK") << "an empty text keeps the template's label";
    Press(gdpr->cancelButton.Get());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    EXPECT_TRUE(Tarvelon::Reports().empty());
}

TEST_F(CompliancePopupsTest, VppaFillsTheGameName) {
    engine::Application::SetProductName("Burger Town");
    auto* vppa = Show<VPPAPopup>(PopupPaths::Vppa);
    // Covers both spellings of the placeholder, with two pairs of braces and with one. The leading
    // tab and the trailing space must be gone from the shown text.
    vppa->Initialize("\t{{game_name}} and {game_name} keep videos private ", "OK", nullptr);
    EXPECT_EQ(vppa->contentText->text, "Burger Town and Burger Town keep videos private");
    engine::Application::SetProductName("Restaurant");
}

// An action that shows the next popup keeps it on screen.
TEST_F(CompliancePopupsTest, AnActionsNextPopupSurvivesTheClose) {
    auto* vppa = Show<VPPAPopup>(PopupPaths::Vppa);
    // If accept ran the action and then closed whatever was on screen, the PIN popup would be
    // taken down along with the old one.
    vppa->Initialize("Videos", "OK", [] { Show<PINPopup>(PopupPaths::Pin); });
    Press(vppa->acceptButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Pin);
}

TEST_F(CompliancePopupsTest, ForceUpdateOpensTheStoreAndStays) {
    engine::Application::SetIdentifier("com.example.burgers");
    OpenResponse response;
    response.internal_config.min_app_version = "9.0";
    // Hands the manager an answer with minimum version 9.0 directly instead of serving it from the
    // backend. The popup is then expected to stay when focus returns.
    TarvelonComplianceManager::GetInstance(response);
    auto* update = Show<ForceUpdatePopup>(PopupPaths::ForceUpdate);
    update->Initialize("New version", "Update", "Help", false);
    EXPECT_FALSE(update->supportButton->gameObject->ActiveSelf());
    // No open answer has given the core a user id, so nothing follows the prefix.
    EXPECT_EQ(update->userIDText->text, "UserID: ");
    Press(update->updateButton.Get());
    EXPECT_EQ(engine::OpenUrl::History(),
              std::vector<std::string>{"market://details?id=com.example.burgers"});
    ASSERT_EQ(ReportsOf("force_update_button_click").size(), 1u);

    engine::LogCapture log;
    // Losing and regaining focus stands for the player coming back from the store without having
    // updated. The log capture starts just before, so the message must come from this return and
    // not from the button press.
    Engine().SetApplicationFocus(false);
    Engine().SetApplicationFocus(true);
    Frame();
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::ForceUpdate);
    EXPECT_TRUE(log.Contains("Update not completed. Keeping popup open"));
    engine::Application::SetIdentifier("com.example.restaurant");
}

}  // namespace
}  // namespace sdktest
