/*
 * Helpers for text, button binding, link taps and closing that the popups share. The button
 * helpers accept a null button and then do nothing, so popups need not check for missing widgets.
 * The closing helpers ask for an existing host and do nothing without one.
 */
#include "sdk/popups/PopupWidgets.h"

#include <cctype>

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace PopupWidgets {

std::string ToUpper(std::string text) {
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which
    // non-ASCII bytes can have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

engine::Text* LabelOf(engine::Button* button) {
    return button ? button->gameObject->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void SetButtonLabel(engine::Button* button, const std::string& label) {
    if (engine::Text* text = LabelOf(button)) text->text = label;
}

void Bind(engine::Button* button, engine::EventHandle& handle, const engine::Object* owner,
          std::function<void()> onClick) {
    if (!button) return;
    // Removing the earlier listener first keeps a popup that is initialized twice from running its
    // action twice per click.
    button->onClick.RemoveListener(handle);
    handle = button->onClick.AddListener(owner, std::move(onClick));
}

std::function<void(const std::string&)> OpenTappedLink(const char* tag, const char* prefix) {
    // Both pointers are captured as they are, so `tag` and `prefix` must outlive the callback;
    // string literals do.
    return [tag, prefix](const std::string& url) {
        TarvelonLog::Log(tag, prefix + url);
        HyperlinkUtils::OpenURL(url);
    };
}

void CloseCurrentPopup() {
    if (TarvelonPopupManager* host = TarvelonPopupManager::Existing()) host->CloseCurrentPopup();
}

void CloseIfCurrent(const engine::Component& popup) {
    TarvelonPopupManager* host = TarvelonPopupManager::Existing();
    if (host && host->CurrentPopup() == popup.gameObject) host->CloseCurrentPopup();
}

}  // namespace PopupWidgets
