/*
 * Shows a loading message and, given a positive time-out, starts a routine that waits and then
 * closes the popup; closing or disabling it earlier cancels the wait.
 */
#include "sdk/popups/LoadingPopup.h"

#include <charconv>

#include "sdk/TarvelonLog.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

// Gives the shortest text that reads back as the same float: 2.5 becomes "2.5", where
// std::to_string, the fallback, would give "2.500000".
std::string FormatSeconds(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

void LoadingPopup::Initialize(const std::string& message, float timeoutSeconds) {
    TarvelonLog::Log(Tag, "Showing loading");
    if (engine::Text* label = loadingText.Get()) label->text = message;
    if (timeoutSeconds > 0.0f) {
        // Stops an earlier countdown first, so a second Initialize with a time-out restarts the
        // wait instead of leaving two running.
        StopCoroutine(_autoCloseRoutine);
        _autoCloseRoutine = StartCoroutine(AutoClose(timeoutSeconds));
    }
    PopupStyleApplier::ApplyBackground(PopupType::Loading, popupBackgroundImage.Get());
}

engine::Routine LoadingPopup::AutoClose(float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    TarvelonLog::Log(Tag, "Auto-closing after " + FormatSeconds(seconds) + " seconds");
    Close();
}

void LoadingPopup::Close() {
    StopCoroutine(_autoCloseRoutine);
    TarvelonLog::Log(Tag, "Closing");
    PopupWidgets::CloseCurrentPopup();
}

// A countdown left running after the popup is disabled would still reach Close, which asks for the
// current popup to close without saying which one it means.
void LoadingPopup::OnDisable() {
    StopCoroutine(_autoCloseRoutine);
}
