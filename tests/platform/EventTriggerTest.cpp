/*
 * Sends clicks through EventSystem at screen points and checks which EventTrigger entries answer.
 * The fixture puts a 200 by 100 target under a canvas, and Add appends entries whose callbacks
 * push a mark into calls, so that vector records both which entries ran and their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;
using Type = EventTrigger::EventTriggerType;

class EventTriggerTest : public ::testing::Test {
protected:
    EventTriggerTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* target = GameObject::Create("Target", canvas->transform);
        target->AddComponent<Image>();
        target->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
        trigger = target->AddComponent<EventTrigger>();
    }

    void Add(Type type, int mark) {
        EventTrigger::Entry& entry = trigger->triggers.emplace_back();
        entry.eventID = type;
        entry.callback.AddListener(
            [this, mark](const PointerEventData&) { calls.push_back(mark); });
    }

    Engine engine;
    EventTrigger* trigger = nullptr;
    std::vector<int> calls;
};

TEST_F(EventTriggerTest, AClickRunsTheClickEntriesInOrder) {
    Add(Type::PointerClick, 1);
    Add(Type::PointerDown, 2);
    Add(Type::PointerClick, 3);
    // Mark 2 must stay out: the click runs the PointerClick entries and not the PointerDown one
    // between them.
    EXPECT_EQ(EventSystem::ClickAt({540, 960}), trigger->gameObject);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(EventSystem::ClickAt({10, 10}), nullptr) << "beside the target";
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventTriggerTest, AnEntryMayClearTheListWhileItRuns) {
    EventTrigger::Entry& entry = trigger->triggers.emplace_back();
    // The callback clears the vector that owns it, so the trigger must not go on to the second
    // entry, and mark 2 stays unrecorded.
    entry.callback.AddListener([this](const PointerEventData&) {
        calls.push_back(1);
        trigger->triggers.clear();
    });
    Add(Type::PointerClick, 2);
    EventSystem::ClickAt({540, 960});
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

}  // namespace
