/*
 * Builds the widget trees of the compliance popups in code and registers a builder for each under
 * its resource path. Every builder starts from the shared notice template, and those with more
 * widgets add them and store them in the popup's fields. The popups' Initialize methods later find
 * their widgets through these fields, so a widget that is added but not stored there stays
 * unreachable to them.
 */
#include "sdk/compliance/CompliancePopupTemplates.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "sdk/compliance/BlockedPopup.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/ForceUpdatePopup.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/compliance/PINPopup.h"
#include "sdk/compliance/TOSPopup.h"
#include "sdk/compliance/VPPAPopup.h"
#include "sdk/popups/PopupBuilders.h"
#include "sdk/popups/PopupType.h"

namespace {

using engine::GameObject;
using namespace PopupBuilders;

GameObject* BuildTos() {
    // The member pointer tells the template which field of the popup is its main button, since
    // each popup class names that field differently.
    return BuildNoticeTemplate<TOSPopup, &TOSPopup::acceptButton>("TosPopup", "Terms", "Agree")
        .root;
}

GameObject* BuildVppa() {
    return BuildNoticeTemplate<VPPAPopup, &VPPAPopup::acceptButton>("VppaPopup", "Video Privacy",
                                                                    "ACCEPT")
        .root;
}

GameObject* BuildPin() {
    return BuildNoticeTemplate<PINPopup, &PINPopup::backButton>("PinPopup", "Your Data", "GO BACK")
        .root;
}

GameObject* BuildCcpa() {
    auto built = BuildNoticeTemplate<CcpaPopup, &CcpaPopup::submitButton>("CcpaPopup",
                                                                          "Your Privacy", "SAVE");
    // CcpaPopup reads this field on submit and treats a null one as a refusal, so the toggle must
    // be stored here for agreement to be possible.
    built.popup->consentCheckbox =
        AddToggle(built.root, "ConsentCheckbox", {-380.0f, -215.0f}, "Personalized ads");
    return built.root;
}

GameObject* BuildGdpr() {
    auto built = BuildNoticeTemplate<GdprPopup, &GdprPopup::agreeButton>(
        "GdprPopup", "Personalized Ads", "AGREE");
    // Moves the main button up to make room for the second row at y = -80. The two buttons of that
    // row are 280 wide with positions 320 apart, from -160 to 160, which leaves a gap of 40
    // between them.
    engine::EnsureRectTransform(built.parts.button->gameObject)->SetAnchoredPosition({0.0f, 55.0f});
    GameObject* area = built.parts.buttonArea->gameObject;
    // GdprPopup keeps this label when it gets an empty text for the button, so the label can reach
    // the player.
    built.popup->declineButton =
        AddButton(area, "DeclineButton", {-160.0f, -80.0f}, {280.0f, 100.0f}, "DECLINE", Secondary);
    built.popup->cancelButton =
        AddButton(area, "CancelButton", {160.0f, -80.0f}, {280.0f, 100.0f}, "BACK", Secondary);
    return built.root;
}

GameObject* BuildBlocked() {
    auto built = BuildNoticeTemplate<BlockedPopup, &BlockedPopup::actionButton>(
        "BlockedPopup", "Account Blocked", "OK");
    // Starts empty, as the warning is only known when the popup is initialized.
    built.popup->warningText =
        AddText(built.root, "Warning", {0.0f, 40.0f}, {Width - 100.0f, 80.0f}, "", 40.0f, Ink);
    return built.root;
}

GameObject* BuildForceUpdate() {
    auto built = BuildNoticeTemplate<ForceUpdatePopup, &ForceUpdatePopup::updateButton>(
        "ForceUpdatePopup", "Update Needed", "UPDATE");
    engine::EnsureRectTransform(built.parts.button->gameObject)->SetAnchoredPosition({0.0f, 55.0f});
    built.popup->supportButton =
        AddButton(built.parts.buttonArea->gameObject, "SupportButton", {0.0f, -80.0f},
                  {400.0f, 100.0f}, "Contact Support", Secondary);
    // ForceUpdatePopup::Initialize writes the player's id here.
    built.popup->userIDText = AddText(built.root, "UserID", {0.0f, -240.0f},
                                      {Width - 100.0f, 50.0f}, "", 30.0f, Secondary);
    return built.root;
}

}  // namespace

void RegisterCompliancePopupTemplates() {
    // The paths are the keys by which the popups are asked for, so a builder must be registered
    // under the same PopupPaths constant that the manager passes to ShowPopup.
    engine::Resources::RegisterTemplate(PopupPaths::Tos, BuildTos);
    engine::Resources::RegisterTemplate(PopupPaths::Vppa, BuildVppa);
    engine::Resources::RegisterTemplate(PopupPaths::Ccpa, BuildCcpa);
    engine::Resources::RegisterTemplate(PopupPaths::Gdpr, BuildGdpr);
    engine::Resources::RegisterTemplate(PopupPaths::Blocked, BuildBlocked);
    engine::Resources::RegisterTemplate(PopupPaths::ForceUpdate, BuildForceUpdate);
    engine::Resources::RegisterTemplate(PopupPaths::Pin, BuildPin);
}
