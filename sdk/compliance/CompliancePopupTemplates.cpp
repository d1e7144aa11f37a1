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

// A notice of kind T with its message label and its primary button.
template <class T>
T* Notice(const char* name, const char* title, const char* label, GameObject*& root,
          PopupBuilders::Notice& parts) {
    root = GameObject::CreateTemplate(name);
    T* popup = NoticeRoot<T>(root);
    parts = BuildNotice(*popup, root, title, label);
    popup->contentText = parts.content;
    return popup;
}

GameObject* BuildTos() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<TOSPopup>("TosPopup", "Terms", "Agree", root, parts);
    popup->acceptButton = parts.button;
    return root;
}

GameObject* BuildVppa() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<VPPAPopup>("VppaPopup", "Video Privacy", "ACCEPT", root, parts);
    popup->acceptButton = parts.button;
    return root;
}

GameObject* BuildCcpa() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<CcpaPopup>("CcpaPopup", "Your Privacy", "SAVE", root, parts);
    popup->submitButton = parts.button;
    popup->consentCheckbox =
        AddToggle(root, "ConsentCheckbox", {-380.0f, -215.0f}, "Personalized ads");
    return root;
}

GameObject* BuildGdpr() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<GdprPopup>("GdprPopup", "Personalized Ads", "AGREE", root, parts);
    popup->agreeButton = parts.button;
    engine::EnsureRectTransform(parts.button->gameObject)->SetAnchoredPosition({0.0f, 55.0f});
    GameObject* area = parts.buttonArea->gameObject;
    popup->declineButton =
        AddButton(area, "DeclineButton", {-160.0f, -80.0f}, {280.0f, 100.0f}, "DECLINE", Secondary);
    popup->cancelButton =
        AddButton(area, "CancelButton", {160.0f, -80.0f}, {280.0f, 100.0f}, "BACK", Secondary);
    return root;
}

GameObject* BuildBlocked() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<BlockedPopup>("BlockedPopup", "Account Blocked", "OK", root, parts);
    popup->actionButton = parts.button;
    popup->warningText =
        AddText(root, "Warning", {0.0f, 40.0f}, {Width - 100.0f, 80.0f}, "", 40.0f, Ink);
    return root;
}

GameObject* BuildForceUpdate() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup =
        Notice<ForceUpdatePopup>("ForceUpdatePopup", "Update Needed", "UPDATE", root, parts);
    popup->updateButton = parts.button;
    engine::EnsureRectTransform(parts.button->gameObject)->SetAnchoredPosition({0.0f, 55.0f});
    popup->supportButton = AddButton(parts.buttonArea->gameObject, "SupportButton",
                                     {0.0f, -80.0f}, {400.0f, 100.0f}, "Contact Support", Secondary);
    popup->userIDText =
        AddText(root, "UserID", {0.0f, -240.0f}, {Width - 100.0f, 50.0f}, "", 30.0f, Secondary);
    return root;
}

GameObject* BuildPin() {
    GameObject* root = nullptr;
    PopupBuilders::Notice parts{};
    auto* popup = Notice<PINPopup>("PinPopup", "Your Data", "GO BACK", root, parts);
    popup->backButton = parts.button;
    return root;
}

}  // namespace

void RegisterCompliancePopupTemplates() {
    engine::Resources::RegisterTemplate(PopupPaths::Tos, BuildTos);
    engine::Resources::RegisterTemplate(PopupPaths::Vppa, BuildVppa);
    engine::Resources::RegisterTemplate(PopupPaths::Ccpa, BuildCcpa);
    engine::Resources::RegisterTemplate(PopupPaths::Gdpr, BuildGdpr);
    engine::Resources::RegisterTemplate(PopupPaths::Blocked, BuildBlocked);
    engine::Resources::RegisterTemplate(PopupPaths::ForceUpdate, BuildForceUpdate);
    engine::Resources::RegisterTemplate(PopupPaths::Pin, BuildPin);
}
