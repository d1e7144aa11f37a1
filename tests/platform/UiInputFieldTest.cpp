/*
 * Exercises a text field through its typing, focus and end-of-edit behaviour. The fixture creates
 * one field and records the text passed to its two events, so tests can check both the final text
 * and how often each event fired. Focus is shared through EventSystem, with one focused field at a
 * time; losing it, to another field or to a press elsewhere, is what ends an edit. One test drives
 * focus by touch and therefore needs a canvas, an image to hit and stepped frames; the others call
 * the field directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;

class UiInputFieldTest : public ::testing::Test {
protected:
    UiInputFieldTest() {
        // The members are built before this body runs, so the engine is already there when the
        // object is created.
        field = GameObject::Create("Field")->AddComponent<InputField>();
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    // Before the engine: a focused field reports its end of edit when the
    // engine destroys it.
    std::vector<std::string> changes, ended;
    Engine engine;
    InputField* field;
};

TEST_F(UiInputFieldTest, TypingFollowsTheContentTypeAndLimit) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        int limit;
        const char* typed;
        const char* text;
        std::size_t changes;  // one per accepted character
    };
    // Rejected characters raise no change: "-12a3-" keeps '-', '1', '2' and '3', dropping the
    // letter and the second minus, for 4 changes. "3.1.4" loses its second point and also gives 4.
    // The newline is dropped from the single-line field, leaving 7.
    const Case cases[] = {
        {CT::Standard, 0, "Chef Ana", "Chef Ana", 8}, {CT::Standard, 4, "Chef Ana", "Chef", 4},
        {CT::Standard, 3, "çé🍔x", "çé🍔", 3},  // characters, not bytes
        {CT::IntegerNumber, 0, "-12a3-", "-123", 4},  {CT::DecimalNumber, 0, "3.1.4", "3.14", 4},
        {CT::Alphanumeric, 0, "a b_c9", "abc9", 4},   {CT::Standard, 0, "one\nline", "oneline", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        field->SetCharacterLimit(c.limit);
        // Cleared after the setup and just before typing, so that only changes made by Type are
        // counted.
        changes.clear();
        field->Type(c.typed);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(changes.size(), c.changes);
    }
}

TEST_F(UiInputFieldTest, EditEndsOnceWhenFocusMoves) {
    auto* other = GameObject::Create("Other")->AddComponent<InputField>();
    // Typing focuses the field by itself; no Select comes first.
    field->Type("Ana");
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(EventSystem::FocusedField(), field);
    other->Select();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(EventSystem::FocusedField(), other);
    field->EndEdit();  // already ended
    // Selecting the other field ended the edit, and the explicit EndEdit found nothing to end, so
    // there is one entry rather than two.
    EXPECT_EQ(ended, (std::vector<std::string>{"Ana"}));

    field->readOnly = true;
    // Read-only refuses focus and typed characters, with 0 accepted, but text set from code still
    // goes in.
    EXPECT_FALSE(field->Select());
    EXPECT_EQ(field->Type("x"), 0);
    field->SetText("set by code");
    EXPECT_EQ(field->Text(), "set by code");
}

TEST_F(UiInputFieldTest, PressElsewhereEndsTheEdit) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    field->transform->SetParent(canvas->transform, false);
    // The image gives the touch something to hit. Centred on the canvas, the field covers x
    // 390..690, y 930..990, which contains (540, 960) and not (100, 100).
    field->gameObject->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({300, 60});
    Input::Post(InputEvent::TouchDown(0, {540, 960}));
    Input::Post(InputEvent::TouchUp(0, {540, 960}));
    engine.StepFrames(2);
    EXPECT_TRUE(field->IsFocused()) << "tapping the field focuses it";
    field->Type("Bo");
    // Only the press is posted, with no release, so the edit has to end on touch down.
    Input::Post(InputEvent::TouchDown(0, {100, 100}));
    engine.Step(1 / 60.f);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Bo"}));
}

}  // namespace
