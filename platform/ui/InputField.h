#pragma once

#include <string>

#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// A one-line text entry. The user path (Select, Type, Backspace, EndEdit)
// needs the field to be interactable and not read-only; SetText is the code
// path. Lengths and limits count characters (UTF-8 code points), not bytes.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    UiEvent<const std::string&> onValueChanged;
    // When editing ends (submit, or focus moving elsewhere), with the text.
    UiEvent<const std::string&> onEndEdit;

    ContentType contentType = ContentType::Standard;
    bool readOnly = false;

    const std::string& Text() const { return text_; }
    // Cut to the character limit; listeners hear a change.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int CharacterLimit() const { return characterLimit_; }
    // 0 means no limit; the current text is cut to a new limit.
    void SetCharacterLimit(int limit);

    bool IsFocused() const { return focused_; }
    // Takes the keyboard focus (ending the edit of any other field).
    bool Select();
    // Types characters at the end, one change per accepted character;
    // characters the content type refuses and those beyond the limit are
    // dropped. Focuses the field first. Returns how many were accepted.
    int Type(const std::string& characters);
    bool Backspace();
    // Ends the edit: drops the focus and raises onEndEdit.
    void EndEdit();

    InputField() = default;
    // A copy starts without the focus.
    InputField(const InputField& other);

    void OnPointerClick(const PointerEventData& data) override;
    void OnDisable() override;

private:
    bool Accepts(const std::string& character) const;

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
