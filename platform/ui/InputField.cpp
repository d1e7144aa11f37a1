/*
 * Edits a line of text held as UTF-8 and reports changes to listeners. User input goes through
 * Select, which registers the focus with EventSystem, then Type or Backspace, and ends in EndEdit;
 * SetText changes the text without focus or content type checks. The text is split into code
 * points wherever it is counted or cut, so a cut falls between characters.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ui/EventSystem.h"

namespace engine {
namespace {

std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 0x6, so two bytes. A stray byte counts as
        // one character, and a sequence broken off at the end takes what is left, so joining all
        // the parts gives back the input.
        std::size_t n = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) out += parts[i];
    return out;
}

}  // namespace

InputField::InputField(const InputField& other)
    : Selectable(other),
      IPointerClickHandler(other),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      contentType(other.contentType),
      readOnly(other.readOnly),
      text_(other.text_),
      characterLimit_(other.characterLimit_) {}

void InputField::SetTextWithoutNotify(const std::string& text) {
    auto cps = CodePoints(text);
    text_ = characterLimit_ > 0 && cps.size() > std::size_t(characterLimit_)
                ? Join(cps, std::size_t(characterLimit_))
                : text;
}

void InputField::SetText(const std::string& text) {
    std::string before = text_;
    SetTextWithoutNotify(text);
    // Compared after the cut: with a limit of 3 and "abc" held, setting "abcd" notifies nobody.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    SetText(text_);
}

bool InputField::Select() {
    if (!IsInteractable() || readOnly) return false;
    if (!focused_) {
        EventSystem::SetFocusedField(this);
        focused_ = true;
    }
    return true;
}

bool InputField::Accepts(const std::string& c) const {
    if (c == "\n" || c == "\r") return false;  // one line
    auto ascii = [&](auto pred) { return c.size() == 1 && pred(static_cast<unsigned char>(c[0])); };
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::Alphanumeric:
            return ascii([](unsigned char ch) { return std::isalnum(ch) != 0; });
        case ContentType::IntegerNumber:
            // Typing appends, so a minus sign can only lead while the text is still empty.
            if (c == "-") return text_.empty();
            return ascii([](unsigned char ch) { return std::isdigit(ch) != 0; });
        case ContentType::DecimalNumber:
            if (c == "-") return text_.empty();
            if (c == ".") return text_.find('.') == std::string::npos;
            return ascii([](unsigned char ch) { return std::isdigit(ch) != 0; });
    }
    return false;
}

int InputField::Type(const std::string& characters) {
    if (!Select()) return 0;
    int accepted = 0;
    for (const std::string& c : CodePoints(characters)) {
        // Counted anew each round, since a listener may have changed the text or the limit.
        if (characterLimit_ > 0 && CodePoints(text_).size() >= std::size_t(characterLimit_)) break;
        if (!Accepts(c)) continue;
        text_ += c;
        ++accepted;
        onValueChanged.Invoke(text_);
    }
    return accepted;
}

bool InputField::Backspace() {
    // The empty check keeps the size() - 1 below from wrapping round.
    if (!Select() || text_.empty()) return false;
    auto cps = CodePoints(text_);
    text_ = Join(cps, cps.size() - 1);
    onValueChanged.Invoke(text_);
    return true;
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the calls below, so an EndEdit reached from them, say by a listener disabling
    // the field, returns at once and onEndEdit is raised once.
    focused_ = false;
    EventSystem::ClearFocusedField(this);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData& /*data*/) {
    Select();
}

void InputField::OnDisable() {
    EndEdit();
}

}  // namespace engine
