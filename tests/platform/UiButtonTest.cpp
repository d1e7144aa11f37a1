/*
 * Builds small object trees under a live engine and clicks their buttons directly, with no pointer
 * input involved. Rig supplies the tree: a button under a panel with a canvas group, under a
 * canvas, and its constructor adds one listener that bumps a counter. The tests then change one
 * part of that tree, or the listener list, and compare what Click returns with which listeners
 * ran. The fixture owns the engine, so it is running before a Rig creates objects and outlives the
 * Rig local to the test. Where destruction matters, the engine has to be stepped between Destroy
 * and the next click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;

// A button on a panel (with a canvas group) on a canvas, counting clicks.
struct Rig {
    GameObject* canvas;
    GameObject* panel;
    CanvasGroup* group;
    Button* button;
    int clicks = 0;

    Rig() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        panel = GameObject::Create("Panel", canvas->transform);
        group = panel->AddComponent<CanvasGroup>();
        GameObject* go = GameObject::Create("Button", panel->transform);
        go->AddComponent<Image>();
        button = go->AddComponent<Button>();
        // The listener holds this rig's address, which is why copying is deleted below: a copy
        // would share the button while its own counter stayed at 0.
        button->onClick.AddListener([this] { ++clicks; });
    }
    Rig(const Rig&) = delete;
};

class UiButtonTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(UiButtonTest, ClickReachesListenersOnlyWhenInteractable) {
    struct Case {
        const char* name;
        // The setups capture nothing, so each lambda converts to a plain function pointer and can
        // reach objects only through the rig it is given.
        void (*setup)(Rig&);
        bool clicks;
    };
    const Case cases[] = {
        {"plain", [](Rig&) {}, true},
        {"interactable off", [](Rig& r) { r.button->interactable = false; }, false},
        {"object inactive", [](Rig& r) { r.button->gameObject->SetActive(false); }, false},
        {"parent inactive", [](Rig& r) { r.panel->SetActive(false); }, false},
        {"component disabled", [](Rig& r) { r.button->SetEnabled(false); }, false},
        {"group not interactable", [](Rig& r) { r.group->interactable = false; }, false},
        {"disabled group has no effect",
         [](Rig& r) {
             r.group->interactable = false;
             r.group->SetEnabled(false);
         },
         true},
        {"group ignoring its parents frees the button",
         [](Rig& r) {
             r.group->interactable = false;
             // The panel's group still says no here; the button's own group cuts the search off
             // before it gets that far.
             r.button->gameObject->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
        {"group on the canvas locks everything below",
         [](Rig& r) { r.canvas->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"blocking raycasts does not stop a direct click",
         [](Rig& r) { r.group->blocksRaycasts = false; }, true},
        {"re-enabled after being switched off",
         [](Rig& r) {
             r.button->interactable = false;
             r.button->interactable = true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new tree, so a flag switched off by one setup cannot affect the next.
        Rig rig;
        c.setup(rig);
        // The return value and the counter are checked separately: a Click that reports success
        // without calling listeners, or calls them and returns false, fails one of the two.
        EXPECT_EQ(rig.button->Click(), c.clicks);
        EXPECT_EQ(rig.clicks, c.clicks ? 1 : 0);
    }
}

TEST_F(UiButtonTest, ListenersChangedDuringAClick) {
    Rig rig;
    Button* button = rig.button;
    // Drops the rig's own counter, so the list holds just the three listeners added below.
    button->onClick.RemoveAllListeners();
    std::vector<std::string> calls;
    // Declared ahead of the lambdas, which capture them by reference: the first listener is
    // written before `second` has a value and reads it only when the click runs.
    EventHandle second, third;
    EventHandle first = button->onClick.AddListener([&] {
        calls.push_back("first");
        button->onClick.RemoveListener(second);
        button->onClick.AddListener([&] { calls.push_back("added"); });
    });
    second = button->onClick.AddListener([&] { calls.push_back("second"); });
    third = button->onClick.AddListener([&] {
        calls.push_back("third");
        button->onClick.RemoveListener(third);  // removing itself mid-call
    });

    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}))
        << "a listener removed during the click is not called; one added is not called yet";
    EXPECT_FALSE(third) << "RemoveListener clears the handle";

    // On this click "first" runs again, removes through a handle that is already empty, and adds
    // another listener. The one added by the previous click is now called, while the new one waits
    // for the next click, hence {"first", "added"}.
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));

    calls.clear();
    button->onClick.RemoveListener(first);
    EXPECT_FALSE(first);
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"added", "added"}))
        << "one listener was added by each of the two clicks before";
}

TEST_F(UiButtonTest, RemoveAllDuringAClickStopsTheRest) {
    Rig rig;
    Button* button = rig.button;
    int later = 0;
    button->onClick.RemoveAllListeners();
    // Clears the list while it is being walked, itself included, so the second click finds nothing
    // to call.
    button->onClick.AddListener([&] { button->onClick.RemoveAllListeners(); });
    button->onClick.AddListener([&] { ++later; });
    button->Click();
    button->Click();
    EXPECT_EQ(later, 0);
}

TEST_F(UiButtonTest, ListenerOfADestroyedOwnerIsDropped) {
    Rig rig;
    Button* button = rig.button;
    GameObject* owner = GameObject::Create("Owner");
    auto* ownerRect = owner->AddComponent<RectTransform>();
    int ownerCalls = 0;
    // This overload ties the listener to a component; it should stop being called once that
    // component is destroyed, without any RemoveListener.
    button->onClick.AddListener(ownerRect, [&] { ++ownerCalls; });
    button->Click();
    Destroy(owner);
    // The frame lets the destruction requested above go through before the second click.
    engine.Step(1 / 60.f);
    button->Click();
    EXPECT_EQ(ownerCalls, 1);
    // The rig's own listener has no such owner and hears both clicks, which shows the second click
    // did reach the button.
    EXPECT_EQ(rig.clicks, 2);
}

TEST_F(UiButtonTest, InstanceOfATemplateKeepsItsListeners) {
    Rig rig;
    GameObject* tmpl = GameObject::CreateTemplate("ButtonTemplate");
    auto* proto = tmpl->AddComponent<Button>();
    int calls = 0;
    // The lambda captures `calls` by reference, so the copy's listener counts into the same
    // variable. As the template's click is refused, the single count must come from the copy.
    proto->onClick.AddListener([&] { ++calls; });
    GameObject* copy = Instantiate(tmpl, rig.panel->transform);
    EXPECT_FALSE(proto->Click()) << "a template is never active";
    EXPECT_TRUE(copy->GetComponent<Button>()->Click());
    EXPECT_EQ(calls, 1);
}

}  // namespace
