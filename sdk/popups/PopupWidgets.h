#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// Small steps the SDK popups share.
namespace PopupWidgets {

std::string ToUpper(std::string text);
// Without leading and trailing white space.
std::string_view Trim(std::string_view text);
// The label inside a button (its first text), or null.
engine::Text* LabelOf(engine::Button* button);
void SetButtonLabel(engine::Button* button, const std::string& label);
// Replaces the popup's earlier binding of the button (kept in `handle`);
// `owner` is the popup, so a destroyed popup is never called.
void Bind(engine::Button* button, engine::EventHandle& handle, const engine::Object* owner,
          std::function<void()> onClick);
// A link-tap callback that logs `prefix` + the address under `tag` and opens it.
std::function<void(const std::string&)> OpenTappedLink(const char* tag,
                                                       const char* prefix = "Link clicked: ");
// Closes whatever popup the host shows.
void CloseCurrentPopup();
// Closes the host's popup only while it is still `popup`'s: an action run
// before the close may have shown the next popup in its place.
void CloseIfCurrent(const engine::Component& popup);

}  // namespace PopupWidgets
