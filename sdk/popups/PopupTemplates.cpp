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
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/PopupBuilders.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace PopupBuilders;

// A one-button notice of kind T, whose button field is `button`.
template <class T, engine::Ref<engine::Button> T::*button>
GameObject* BuildNoticeTemplate(const char* name, const std::string& title,
                                const std::string& buttonLabel) {
    GameObject* root = GameObject::CreateTemplate(name);
    T* popup = NoticeRoot<T>(root);
    Notice notice = BuildNotice(*popup, root, title, buttonLabel);
    popup->contentText = notice.content;
    popup->*button = notice.button;
    return root;
}

GameObject* BuildLoading() {
    GameObject* root = GameObject::CreateTemplate("LoadingPopup");
    engine::Image* background = nullptr;
    auto* popup = AddRoot<LoadingPopup>(root, {700.0f, 320.0f}, background);
    popup->popupBackgroundImage = background;
    popup->loadingText =
        AddText(root, "LoadingText", {0.0f, 0.0f}, {620.0f, 200.0f}, "Loading...", 48.0f, Ink);
    return root;
}

}  // namespace

void RegisterPopupTemplates() {
    engine::Resources::RegisterTemplate(PopupPaths::NetworkOffline, [] {
        return BuildNoticeTemplate<NetworkOfflinePopup, &NetworkOfflinePopup::retryButton>(
            "NetworkOfflinePopup", "No Connection", "TRY AGAIN");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Error, [] {
        return BuildNoticeTemplate<ErrorPopup, &ErrorPopup::okButton>("ErrorPopup", "Error", "OK");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Alert, [] {
        return BuildNoticeTemplate<AlertPopup, &AlertPopup::okButton>("AlertPopup", "", "OK");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Collectibles, [] {
        return BuildNoticeTemplate<CollectiblesPopup, &CollectiblesPopup::confirmButton>(
            "CollectiblesPopup", "Reward", "CLAIM");
    });
    engine::Resources::RegisterTemplate(PopupPaths::Loading, BuildLoading);
    RegisterCompliancePopupTemplates();
}

void ResetPopupStaticsForTests() {
    TarvelonPopupManager::ResetForTests();
    PopupUIConfig::ResetForTests();
    PopupUIStyleConfig::ResetForTests();
    PopupStyleApplier::ResetForTests();
}
