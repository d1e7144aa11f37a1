/*
 * Builds popup templates in code and registers them under the resource paths of PopupPaths. The
 * plain notices share one generic builder and differ in popup class, title and button text, while
 * loading, settings and in-game settings have builders of their own that add further widgets. A
 * builder creates the root object, adds the popup component and stores the new widgets in that
 * component's fields, which is how the popup's own code reaches them later. The compliance and
 * social templates are registered through their own functions, called last.
 */
#include "sdk/popups/PopupTemplates.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/compliance/CompliancePopupTemplates.h"
#include "sdk/popups/AlertPopup.h"
#include "sdk/popups/CollectiblesPopup.h"
#include "sdk/popups/ErrorPopup.h"
#include "sdk/popups/InGameSettingsPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/PopupBuilders.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/SettingsPopup.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/store/SocialPopup.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace PopupBuilders;

// Loading has no title and no button, so it starts from a bare root of its own size instead of a
// notice.
GameObject* BuildLoading() {
    GameObject* root = GameObject::CreateTemplate("LoadingPopup");
    engine::Image* background = nullptr;
    // AddRoot hands the background image back through its third argument, so the field below can
    // be set only after this call.
    auto* popup = AddRoot<LoadingPopup>(root, {700.0f, 320.0f}, background);
    popup->popupBackgroundImage = background;
    popup->loadingText =
        AddText(root, "LoadingText", {0.0f, 0.0f}, {620.0f, 200.0f}, "Loading...", 48.0f, Ink);
    return root;
}

// Starts from the common notice and reuses its content label as a caption: the label moves to y
// 120 and the ID button sits at y 20 beneath it. The button texts left empty here are filled in by
// SettingsPopup when it is initialized.
GameObject* BuildSettings() {
    GameObject* root = GameObject::CreateTemplate("SettingsPopup");
    auto* popup = NoticeRoot<SettingsPopup>(root);
    Notice notice = BuildNotice(*popup, root, "Settings", "CLOSE");
    notice.content->text = "Your ID";
    engine::EnsureRectTransform(notice.content->gameObject)->SetAnchoredPosition({0.0f, 120.0f});
    popup->closeButton = notice.button;
    engine::Button* idButton =
        AddButton(root, "IdButton", {0.0f, 20.0f}, {700.0f, 100.0f}, "", Accent);
    popup->tarvelonIdButton = idButton;
    popup->tarvelonIdText = PopupWidgets::LabelOf(idButton);
    // Active in the template; SettingsPopup::Initialize hides it until the ID is copied.
    popup->copyFeedbackText =
        AddText(root, "CopyFeedback", {0.0f, -50.0f}, {400.0f, 50.0f}, "Copied!", 32.0f, Ink);
    GameObject* container = GameObject::Create("Actions", root->transform);
    // SettingsPopup::SpawnButton steps 120 units down per button, so rows after the first fall
    // outside this 100-unit height.
    Place(container, {0.0f, -120.0f}, {Width - 100.0f, 100.0f});
    popup->actionButtonsContainer = container;
    engine::Button* action =
        AddButton(container, "ActionButton", {0.0f, 0.0f}, {600.0f, 100.0f}, "", Accent);
    // The button is a pattern to copy, not a row of its own, so it stays inactive; SpawnButton
    // activates the copies.
    action->gameObject->SetActive(false);
    popup->actionButtonTemplate = action->gameObject;
    return root;
}

GameObject* BuildInGameSettings() {
    GameObject* root = GameObject::CreateTemplate("InGameSettingsPopup");
    auto* popup = NoticeRoot<InGameSettingsPopup>(root);
    // Both fields refer to the same image, so a colour applied through one shows through the
    // other. NoticeRoot must have run first, because it supplies the image.
    popup->panelBackground = popup->popupBackgroundImage;
    Notice notice = BuildNotice(*popup, root, "Settings", "CLOSE");
    popup->closeButton = notice.button;
    // The last two parameters are references to the popup's own fields, so one call creates the
    // toggle and wires its background and icon. The background is the image on the toggle's object
    // itself, the icon a child of it.
    auto addSwitch = [root](const char* name, float y, const char* label,
                            engine::Ref<engine::Image>& background,
                            engine::Ref<engine::Image>& icon) {
        engine::Toggle* toggle = AddToggle(root, name, {-300.0f, y}, label);
        background = toggle->GetComponent<engine::Image>();
        icon = AddImage(toggle->gameObject, "Icon", {0.0f, 0.0f}, {60.0f, 60.0f}, Color::white());
        return toggle;
    };
    popup->soundToggle =
        addSwitch("SoundToggle", 120.0f, "Sound", popup->soundBackgroundImage, popup->soundIcon);
    popup->vibrationToggle = addSwitch("VibrationToggle", 10.0f, "Vibration",
                                       popup->vibrationBackgroundImage, popup->vibrationIcon);
    // The four buttons form two columns: centres at x -220 and 220 with a width of 380 leave a gap
    // of 60 between them.
    engine::Button* chat =
        AddButton(root, "ChatButton", {-220.0f, -120.0f}, {380.0f, 90.0f}, "Chat", Accent);
    popup->chatButton = chat;
    popup->chatButtonObj = chat->gameObject;
    popup->restorePurchasesButton =
        AddButton(root, "RestoreButton", {220.0f, -120.0f}, {380.0f, 90.0f}, "Restore", Accent);
    popup->supportButton =
        AddButton(root, "SupportButton", {-220.0f, -230.0f}, {380.0f, 90.0f}, "Support", Accent);
    popup->legalTermsButton =
        AddButton(root, "LegalButton", {220.0f, -230.0f}, {380.0f, 90.0f}, "Legal", Secondary);
    // The content label has no use here.
    notice.content->gameObject->SetActive(false);
    return root;
}

}  // namespace

// Must run before a popup is shown from one of these paths. Builders are handed over as functions,
// and the member pointer in a notice's template arguments names the popup field that receives its
// button.
void RegisterPopupTemplates() {
    engine::Resources::RegisterTemplate(PopupPaths::NetworkOffline, [] {
        return BuildNoticeTemplate<NetworkOfflinePopup, &NetworkOfflinePopup::retryButton>(
                   "NetworkOfflinePopup", "No Connection", "TRY AGAIN")
            .root;
    });
    engine::Resources::RegisterTemplate(PopupPaths::Error, [] {
        return BuildNoticeTemplate<ErrorPopup, &ErrorPopup::okButton>("ErrorPopup", "Error", "OK")
            .root;
    });
    // The title is empty here because an alert has no fixed one.
    engine::Resources::RegisterTemplate(PopupPaths::Alert, [] {
        return BuildNoticeTemplate<AlertPopup, &AlertPopup::okButton>("AlertPopup", "", "OK").root;
    });
    engine::Resources::RegisterTemplate(PopupPaths::Collectibles, [] {
        return BuildNoticeTemplate<CollectiblesPopup, &CollectiblesPopup::confirmButton>(
                   "CollectiblesPopup", "Reward", "CLAIM")
            .root;
    });
    engine::Resources::RegisterTemplate(PopupPaths::Loading, BuildLoading);
    engine::Resources::RegisterTemplate(PopupPaths::Settings, BuildSettings);
    engine::Resources::RegisterTemplate(PopupPaths::InGameSettings, BuildInGameSettings);
    RegisterCompliancePopupTemplates();
    RegisterSocialPopupTemplate();
}

// These classes hold process-wide state that would otherwise leak from one test into the next; a
// new popup class with such state needs a line here.
void ResetPopupStaticsForTests() {
    TarvelonPopupManager::ResetForTests();
    PopupUIConfig::ResetForTests();
    PopupUIStyleConfig::ResetForTests();
    PopupStyleApplier::ResetForTests();
}
