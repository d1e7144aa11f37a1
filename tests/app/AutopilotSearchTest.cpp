/*
 * Checks the autopilot's remembered lookups against the engine's own searches. The tests of Held,
 * HeldWithTag and HeldOn first ask once, so that there is something to remember, then change the
 * scene and require the next answer to equal that of FindObjectOfType, FindWithTag or
 * GetComponent. Whether a frame is stepped between the change and the question matters, because a
 * destroyed object stays until the frame ends. The last test compares ForEachComponent with
 * GetComponents in the same way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AutopilotSearch.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"

namespace {

class Manager : public engine::Component {};
// A lookup for Manager has to accept this derived type too.
class SpecialManager : public Manager {};
// Matches no lookup for Manager, so searches and walks have to pass over it.
class Other : public engine::Component {};

constexpr float kFrame = 1.0f / 60.0f;

// A kept manager answers what a search of the scene would, whatever happened
// to it since it was kept.
class HeldTest : public ::testing::Test {
protected:
    // The scene registry is static and would carry a scene registered by one test into the next.
    void TearDown() override { engine::SceneManager::ClearRegistry(); }

    static Manager* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->AddComponent<Manager>();
    }

    // The member shares its name with the namespace, but a name before :: is looked up only among
    // namespaces and types, so engine::Destroy still works in the tests.
    engine::Engine engine;
};

// The pointers are taken before the change and may point to freed managers afterwards. From then
// on they are only compared, not followed.
struct Scene {
    engine::GameObject* holder;  // the first manager's parent
    Manager* first;
    Manager* second;
};

struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
    bool stepAfter;  // let the frame end, freeing what was destroyed
    // The one found afterwards: 0 none, 1 first, 2 second, 3 a new one.
    int activeOnly;
    // Differs from activeOnly just in the rows that switch something off.
    int inactiveToo;
};

TEST_F(HeldTest, AnswersWhatTheSearchWouldAfterEachChange) {
    // Filled by the rows that make a manager later, through a captured reference, and cleared
    // before each round.
    Manager* made = nullptr;
    const Change changes[] = {
        {"Nothing", [](Scene&) {}, true, 1, 1},
        {"DestroyedAndFreed", [](Scene& s) { engine::Destroy(s.first->gameObject); }, true, 2, 2},
        // A destroy takes effect when the frame ends.
        {"AskedToBeDestroyed", [](Scene& s) { engine::Destroy(s.first->gameObject); }, false, 1, 1},
        {"ComponentRemoved", [](Scene& s) { engine::Destroy(s.first); }, true, 2, 2},
        {"SwitchedOff", [](Scene& s) { s.first->gameObject->SetActive(false); }, true, 2, 1},
        {"ParentSwitchedOff", [](Scene& s) { s.holder->SetActive(false); }, true, 2, 1},
        {"OneMadeLater", [&made](Scene&) { made = Make("later"); }, true, 1, 1},
        {"AllGoneThenOneMade",
         [&made](Scene& s) {
             // Both go at once and not at the frame's end, so the replacement is made in a scene
             // without managers.
             engine::DestroyImmediate(s.first->gameObject);
             engine::DestroyImmediate(s.second->gameObject);
             made = Make("replacement");
         },
         true, 3, 3},
        {"AllSwitchedOff",
         [](Scene& s) {
             s.first->gameObject->SetActive(false);
             s.second->gameObject->SetActive(false);
         },
         true, 0, 1},
    };
    for (const Change& change : changes) {
        for (const bool includeInactive : {false, true}) {
            SCOPED_TRACE(std::string(change.name) + (includeInactive ? " inactive too" : ""));
            // The roots are copied first, because destroying objects changes the list being
            // walked. Children are left out since they go with their parent.
            std::vector<engine::GameObject*> roots;
            for (engine::GameObject* go : engine::detail::LiveObjects())
                if (!go->transform->Parent()) roots.push_back(go);
            for (engine::GameObject* go : roots) engine::DestroyImmediate(go);
            made = nullptr;
            // The first manager is made before the second, so a search finds it first. It hangs
            // under the holder so that one row can switch it off through its parent alone.
            Scene scene{engine::GameObject::Create("holder"), nullptr, nullptr};
            scene.first = Make("first", scene.holder->transform);
            scene.second = Make("second");
            app::autopilot::Held<Manager> held(includeInactive);
            // This first question makes the holder remember a manager. Without it, the later one
            // would be an ordinary first search.
            ASSERT_EQ(held.Get(), scene.first);

            change.apply(scene);
            if (change.stepAfter) engine.Step(kFrame);

            // Built after the change, since only then is the new manager known.
            Manager* const byNumber[] = {nullptr, scene.first, scene.second, made};
            const int expected = includeInactive ? change.inactiveToo : change.activeOnly;
            Manager* searched = engine::FindObjectOfType<Manager>(includeInactive);
            // The search itself is held to the table first, so a failure shows whether the engine
            // or the holder went wrong.
            EXPECT_EQ(searched, byNumber[expected]);
            EXPECT_EQ(held.Get(), searched);
        }
    }
}

// Having answered none must not stick: the holder has to find the same manager once it is active
// again. No frame is stepped, so both switches must count at once.
TEST_F(HeldTest, SwitchedBackOnItIsFoundAgain) {
    Manager* only = Make("only");
    app::autopilot::Held<Manager> held;
    ASSERT_EQ(held.Get(), only);
    only->gameObject->SetActive(false);
    EXPECT_EQ(held.Get(), nullptr);
    only->gameObject->SetActive(true);
    EXPECT_EQ(held.Get(), only);
}

TEST_F(HeldTest, ASceneLoadedAnewGivesItsOwnManager) {
    // Runs at each load of scene 0, so each load makes a new manager.
    engine::SceneManager::Register(0, "Level", [](const engine::Scene&) { Make("manager"); });
    engine::SceneManager::LoadScene(0);
    engine.Step(kFrame);
    app::autopilot::Held<Manager> held;
    Manager* before = held.Get();
    ASSERT_NE(before, nullptr);
    // Copied now because the manager may be freed by the next load. Ids are compared and not
    // addresses, since a new manager could be given the old one's address.
    const engine::ObjectId beforeId = before->Id();

    engine::SceneManager::LoadScene(0);
    engine.Step(kFrame);
    Manager* after = held.Get();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->Id(), beforeId);
    EXPECT_EQ(after, engine::FindObjectOfType<Manager>());
}

// The kept tagged object answers what FindWithTag would.
TEST(HeldWithTagTest, AnswersWhatTheSearchWouldAfterEachChange) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject* first)> apply;
        // Both objects carry the tag, so the second takes over as soon as the first drops out.
        bool secondFound;  // else the first still is
    };
    const Case cases[] = {
        {"Nothing", [](engine::GameObject*) {}, false},
        {"Retagged", [](engine::GameObject* first) { first->tag = "Untagged"; }, true},
        {"SwitchedOff", [](engine::GameObject* first) { first->SetActive(false); }, true},
        {"Destroyed", [](engine::GameObject* first) { engine::Destroy(first); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own engine, where HeldTest shares one between rounds and clears the
        // scene by hand.
        engine::Engine engine;
        engine::GameObject* first = engine::GameObject::Create("first");
        engine::GameObject* second = engine::GameObject::Create("second");
        first->tag = second->tag = "Player";
        app::autopilot::HeldWithTag held("Player");
        ASSERT_EQ(held.Get(), first);
        c.apply(first);
        engine.Step(kFrame);
        EXPECT_EQ(engine::GameObject::FindWithTag("Player"), c.secondFound ? second : first);
        EXPECT_EQ(held.Get(), engine::GameObject::FindWithTag("Player"));
    }
}

// The kept component of an object answers what GetComponent on the object
// asked for would, whatever happened to the kept one or the object.
TEST(HeldOnTest, AnswersWhatGetComponentWouldAfterEachChange) {
    struct Objects {
        engine::GameObject* first;
        engine::GameObject* second;
        Manager* kept;
    };
    struct Case {
        const char* name;
        // Changes the scene; answers the object then asked about.
        std::function<engine::GameObject*(Objects&)> apply;
        // False leaves the removal pending, so the question comes while the component is still
        // attached.
        bool stepAfter;
    };
    const Case cases[] = {
        {"Nothing", [](Objects& o) { return o.first; }, true},
        {"OneMoreAttachedLater",
         [](Objects& o) {
             // The kept one was attached earlier, so it remains the answer.
             o.first->AddComponent<Manager>();
             return o.first;
         },
         true},
        {"AskedToBeRemoved",
         [](Objects& o) {
             engine::Destroy(o.kept);
             return o.first;
         },
         false},
        {"RemovedWithAnotherLeft",
         [](Objects& o) {
             // The derived manager is attached before the kept one goes, so the holder must move
             // on to it and not answer none.
             o.first->AddComponent<SpecialManager>();
             engine::Destroy(o.kept);
             return o.first;
         },
         true},
        {"ObjectDestroyed",
         [](Objects& o) {
             // The holder still remembers a component of the freed object when it is asked about
             // the second.
             engine::Destroy(o.first);
             return o.second;
         },
         true},
        {"AnotherObject", [](Objects& o) { return o.second; }, true},
        {"NoObject", [](Objects&) -> engine::GameObject* { return nullptr; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        Objects o{engine::GameObject::Create("first"), engine::GameObject::Create("second"),
                  nullptr};
        // Attached ahead of the manager, so the lookup cannot simply take the first component.
        o.first->AddComponent<Other>();
        o.kept = o.first->AddComponent<Manager>();
        o.second->AddComponent<SpecialManager>();
        app::autopilot::HeldOn<Manager> held;
        ASSERT_EQ(held.Get(o.first), o.kept);
        engine::GameObject* asked = c.apply(o);
        if (c.stepAfter) engine.Step(kFrame);
        // Worked out after the step, so it reflects the scene the holder is asked about. No object
        // means no component.
        Manager* expected = asked ? asked->GetComponent<Manager>() : nullptr;
        EXPECT_EQ(held.Get(asked), expected);
        // Asked again, it still agrees.
        EXPECT_EQ(held.Get(asked), expected);
    }
}

// Asked from a hook while its object is being destroyed, it answers as
// GetComponent does then: none.
struct Answers {
    // Shows that the hook ran at all. The answers are kept outside the asker because it is
    // destroyed with its object.
    bool asked = false;
    Manager* held = nullptr;
    Manager* searched = nullptr;
};

class AskerOnDestroy : public engine::Component {
public:
    // Both pointers are borrowed and must stay valid until the frame that destroys the object has
    // ended.
    app::autopilot::HeldOn<Manager>* held = nullptr;
    Answers* answers = nullptr;
    void OnDestroy() override {
        answers->asked = true;
        // Both lookups are made inside the hook, so they see the object at the same stage of its
        // destruction.
        answers->held = held->Get(gameObject);
        answers->searched = gameObject->GetComponent<Manager>();
    }
};

TEST(HeldOnTest, AnswersNoneWhileItsObjectIsBeingDestroyed) {
    engine::Engine engine;
    engine::GameObject* object = engine::GameObject::Create("object");
    Manager* kept = object->AddComponent<Manager>();
    auto* asker = object->AddComponent<AskerOnDestroy>();
    app::autopilot::HeldOn<Manager> held;
    // Starts with the kept manager in both fields, so the checks for null pass only if the hook
    // has overwritten them.
    Answers answers{false, kept, kept};
    asker->held = &held;
    asker->answers = &answers;
    ASSERT_EQ(held.Get(object), kept);
    engine::Destroy(object);
    // The hook runs within this step, when the requested destroy is carried out.
    engine.Step(kFrame);
    ASSERT_TRUE(answers.asked);
    EXPECT_EQ(answers.searched, nullptr);
    EXPECT_EQ(answers.held, nullptr);
}

// A walk over an object's components visits what GetComponents lists, in its order.
TEST(ForEachComponentTest, VisitsWhatGetComponentsLists) {
    engine::Engine engine;
    engine::GameObject* object = engine::GameObject::Create("row");
    object->AddComponent<Other>();
    object->AddComponent<Manager>();
    // Sits between other managers, so its removal also tests that the rest keep their order.
    Manager* leaving = object->AddComponent<SpecialManager>();
    object->AddComponent<Other>();
    object->AddComponent<SpecialManager>();
    object->AddComponent<Manager>();
    const auto visited = [object] {
        std::vector<Manager*> out;
        object->ForEachComponent<Manager>([&out](Manager* m) { out.push_back(m); });
        return out;
    };
    const auto visitedSpecial = [object] {
        std::vector<SpecialManager*> out;
        object->ForEachComponent<SpecialManager>([&out](SpecialManager* m) { out.push_back(m); });
        return out;
    };
    // Two plain managers and two special ones, with both Other components skipped. The fixed count
    // keeps two empty lists from passing as equal.
    ASSERT_EQ(visited().size(), 4u);
    EXPECT_EQ(visited(), object->GetComponents<Manager>());
    EXPECT_EQ(visitedSpecial(), object->GetComponents<SpecialManager>());
    // Asked to go, and then gone.
    engine::Destroy(leaving);
    // Before the frame ends, the walk has to treat the leaving component just as GetComponents
    // does.
    EXPECT_EQ(visited(), object->GetComponents<Manager>());
    engine.Step(kFrame);
    EXPECT_EQ(visited().size(), 3u);
    EXPECT_EQ(visited(), object->GetComponents<Manager>());
    EXPECT_EQ(visitedSpecial(), object->GetComponents<SpecialManager>());
}

}  // namespace
