#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Transform;

class Named : public engine::Component {
public:
    std::string label;
};
class Table : public Named {};
class Counter final : public Table {};
class Plant final : public Named {};
class Lamp final : public engine::Component {};

// An interface that is not a component, as game code asks for sometimes.
class Clickable {
public:
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};
class ClickableTable final : public Table, public Clickable {
public:
    int Clicks() const override { return 3; }
};

template <class T>
T* Labelled(GameObject* go, std::string label) {
    T* c = go->AddComponent<T>();
    c->label = std::move(label);
    return c;
}

std::vector<std::string> Labels(const std::vector<Named*>& found) {
    std::vector<std::string> out;
    for (const Named* n : found) out.push_back(n->label);
    return out;
}

class ComponentLookupTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ComponentLookupTest, GetComponentTakesTheFirstMatchInComponentOrder) {
    GameObject* go = GameObject::Create("shop");
    go->AddComponent<Lamp>();
    auto* plant = Labelled<Plant>(go, "plant");
    auto* counter = Labelled<Counter>(go, "counter");
    auto* table = Labelled<Table>(go, "table");

    EXPECT_EQ(go->GetComponent<Named>(), plant);
    EXPECT_EQ(go->GetComponent<Table>(), counter);
    EXPECT_EQ(go->GetComponent<Counter>(), counter);
    EXPECT_EQ(go->GetComponent<engine::Component>(), go->Components().front().get());
    EXPECT_EQ(go->GetComponent<ClickableTable>(), nullptr);
    EXPECT_EQ(go->GetComponents<Table>(), (std::vector<Table*>{counter, table}));

    // Destroyed at the end of the frame; the next match takes its place.
    engine::Destroy(counter);
    EXPECT_EQ(go->GetComponent<Table>(), counter);
    engine.Step(0.01f);
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(go->GetComponent<Table>(), table);
    EXPECT_EQ(go->GetComponents<Named>(), (std::vector<Named*>{plant, table}));
}

TEST_F(ComponentLookupTest, GetComponentFindsAnInterfaceOnASecondBase) {
    GameObject* go = GameObject::Create("till");
    go->AddComponent<Table>();
    auto* clickable = go->AddComponent<ClickableTable>();
    Clickable* found = go->GetComponent<Clickable>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, static_cast<Clickable*>(clickable));
    EXPECT_EQ(found->Clicks(), 3);
    EXPECT_EQ(GameObject::Create("bare")->GetComponent<Clickable>(), nullptr);
}

TEST_F(ComponentLookupTest, FindByTypeKeepsObjectOrderThenComponentOrder) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    Labelled<Table>(second, "second.table");
    Labelled<Plant>(second, "second.plant");
    // Added after the second object's, yet the first object comes first.
    Labelled<Counter>(first, "first.counter");
    Labelled<Table>(first, "first.table");
    GameObject* third = GameObject::Create("third");
    Labelled<ClickableTable>(third, "third.clickable");

    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()),
              (std::vector<std::string>{"first.counter", "first.table", "second.table",
                                        "second.plant", "third.clickable"}));
    EXPECT_EQ(engine::FindObjectOfType<Table>()->label, "first.counter");
    EXPECT_EQ(engine::FindObjectOfType<Plant>()->label, "second.plant");
    EXPECT_EQ(engine::FindObjectsOfType<Lamp>().size(), 0u);
    EXPECT_EQ(engine::FindObjectOfType<Lamp>(), nullptr);
    ASSERT_EQ(engine::FindObjectsOfType<Clickable>().size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<Clickable>()->Clicks(), 3);
}

// A search remembers which classes match; classes met later, in this engine
// or the next, must still be found, and the remembering must not leak one
// engine's components into another's.
class Shelf final : public Named {};
class Stool final : public Named {};

TEST_F(ComponentLookupTest, SearchesFindClassesMetAfterTheFirstSearch) {
    EXPECT_TRUE(engine::FindObjectsOfType<Named>().empty());
    Labelled<Shelf>(GameObject::Create("shelf"), "shelf");
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()), (std::vector<std::string>{"shelf"}));
    // A class whose only component went before any search met it.
    auto* stool = Labelled<Stool>(GameObject::Create("stool"), "stool");
    engine::DestroyImmediate(stool->gameObject);
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()), (std::vector<std::string>{"shelf"}));
    Labelled<Stool>(GameObject::Create("stool2"), "stool2");
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()),
              (std::vector<std::string>{"shelf", "stool2"}));
}

// Components of several classes added in a shuffled order: a search by a
// base class lists them as the objects hold them, objects in creation order,
// whether every class was added to the newest object only (each class's list
// then in object order) or to older objects too.
TEST(ComponentLookupMixedOrderTest, ABaseClassSearchListsObjectsInCreationOrder) {
    struct Case {
        unsigned seed;
        bool newestOnly;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(c.seed);
        Engine engine;
        std::mt19937 random(c.seed);
        std::vector<GameObject*> objects;
        for (int n = 0; n < 80; ++n) {
            if (objects.empty() || random() % 3 == 0) objects.push_back(GameObject::Create("o"));
            GameObject* go = c.newestOnly ? objects.back() : objects[random() % objects.size()];
            const std::string label = std::to_string(n);
            switch (random() % 4) {
                case 0:
                    Labelled<Table>(go, label);
                    break;
                case 1:
                    Labelled<Counter>(go, label);
                    break;
                case 2:
                    Labelled<Plant>(go, label);
                    break;
                default:
                    Labelled<Shelf>(go, label);
                    break;
            }
        }
        std::vector<std::string> named, tables;
        for (GameObject* go : objects) {
            for (const Named* n : go->GetComponents<Named>()) named.push_back(n->label);
            for (const Table* t : go->GetComponents<Table>()) tables.push_back(t->label);
        }
        EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()), named);
        std::vector<std::string> found;
        for (const Table* t : engine::FindObjectsOfType<Table>()) found.push_back(t->label);
        EXPECT_EQ(found, tables);
    }
}

// A search of one class may stop at the first match while the class's
// components were added in object order; one added to an older object, right
// after the newest or past a long run of destroyed ones, ends that, and the
// compaction of the class's list must not bring it back.
class Crate final : public Named {};

TEST(ComponentLookupOrderTest, ASearchOfOneClassFindsComponentsAddedToOlderObjects) {
    for (const int destroyedLast : {0, 100}) {
        SCOPED_TRACE(destroyedLast);
        Engine engine;
        GameObject* older = GameObject::Create("older");
        std::vector<GameObject*> kept;
        for (int i = 0; i < 150; ++i) {
            kept.push_back(GameObject::Create("kept"));
            Labelled<Crate>(kept.back(), "kept");
        }
        for (int i = 0; i < destroyedLast; ++i)
            engine::Destroy(Labelled<Crate>(GameObject::Create("gone"), "gone")->gameObject);
        engine.Step(0.01f);
        Labelled<Crate>(older, "older");
        EXPECT_EQ(engine::FindObjectOfType<Crate>()->label, "older");
        ASSERT_EQ(engine::FindObjectsOfType<Crate>().size(), 151u);
        EXPECT_EQ(engine::FindObjectsOfType<Crate>().front()->label, "older");

        // Enough destroyed for the list to be compacted; the order stays lost.
        for (std::size_t i = 0; i < 100; ++i) engine::Destroy(kept[i]);
        engine.Step(0.01f);
        EXPECT_EQ(engine::FindObjectOfType<Crate>()->label, "older");
        EXPECT_EQ(engine::FindObjectsOfType<Crate>().front()->label, "older");
        EXPECT_EQ(engine::FindObjectsOfType<Crate>().size(), 51u);
    }
}

TEST(ComponentLookupAcrossEnginesTest, ANewEngineFindsOnlyItsOwnComponents) {
    std::optional<Engine> engine(std::in_place);
    Labelled<Shelf>(GameObject::Create("old"), "old");
    ASSERT_EQ(engine::FindObjectsOfType<Shelf>().size(), 1u);
    engine.reset();
    engine.emplace();
    EXPECT_TRUE(engine::FindObjectsOfType<Shelf>().empty());
    Labelled<Shelf>(GameObject::Create("new"), "new");
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()), (std::vector<std::string>{"new"}));
}

// What a dying object's own OnDestroy still finds of the world.
struct Sight {
    Table* own = nullptr;
    std::size_t tables = 0;
};
Sight lastSight;
class Watcher final : public engine::Component {
public:
    void OnDestroy() override {
        lastSight = {gameObject->GetComponent<Table>(), engine::FindObjectsOfType<Table>().size()};
    }
};

TEST_F(ComponentLookupTest, FindByTypeSkipsInactiveTemplatesAndWhatIsGoing) {
    GameObject* sleeping = GameObject::Create("sleeping");
    Labelled<Table>(sleeping, "sleeping");
    sleeping->SetActive(false);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform);
    Labelled<Table>(child, "child");
    GameObject* prefab = GameObject::CreateTemplate("prefab");
    Labelled<Table>(prefab, "prefab");
    GameObject* leaving = GameObject::Create("leaving");
    Labelled<Table>(leaving, "leaving");
    leaving->AddComponent<Watcher>();
    GameObject* keeps = GameObject::Create("keeps");
    auto* dropped = Labelled<Table>(keeps, "dropped");
    Labelled<Table>(keeps, "kept");

    parent->SetActive(false);
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()),
              (std::vector<std::string>{"leaving", "dropped", "kept"}));
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>(true)),
              (std::vector<std::string>{"sleeping", "child", "leaving", "dropped", "kept"}));
    EXPECT_EQ(engine::FindObjectOfType<Table>(true)->label, "sleeping");

    // While an object is being destroyed its components are passed over.
    engine::Destroy(leaving);
    engine::Destroy(dropped);
    engine.Step(0.01f);
    EXPECT_EQ(lastSight.own, nullptr);
    EXPECT_EQ(lastSight.tables, 2u);  // "dropped" and "kept"
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()), (std::vector<std::string>{"kept"}));

    // Freed ones leave no trace; the lists carry on for what comes next.
    Labelled<Plant>(GameObject::Create("late"), "late");
    parent->SetActive(true);
    EXPECT_EQ(Labels(engine::FindObjectsOfType<Named>()),
              (std::vector<std::string>{"child", "kept", "late"}));
    GameObject* copy = engine::Instantiate(prefab);
    EXPECT_EQ(engine::FindObjectsOfType<Table>().back(), copy->GetComponent<Table>());
}

// The searches keep, beside each component, whether it can be found; every
// change of destroy, template or active state must reach those flags. A long
// seeded walk of such changes is checked against a plain search of the world
// after each step, and from the hooks that run while objects change state.
template <class T>
std::vector<T*> PlainSearch(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : engine::detail::LiveObjects()) {
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (auto* n = dynamic_cast<T*>(c.get()); n && !c->IsDestroyRequested())
                out.push_back(n);
    }
    return out;
}

int searchMismatches = 0;
template <class T>
void CheckSearchesOf() {
    for (bool inactive : {false, true})
        if (engine::FindObjectsOfType<T>(inactive) != PlainSearch<T>(inactive)) ++searchMismatches;
    const auto active = PlainSearch<T>(false);
    if (engine::FindObjectOfType<T>() != (active.empty() ? nullptr : active.front()))
        ++searchMismatches;
}

class Checker;
void CheckSearches();

class Checker final : public Named {
public:
    void OnEnable() override { CheckSearches(); }
    void OnDisable() override { CheckSearches(); }
    void OnDestroy() override { CheckSearches(); }
};

// By a base (several classes), and by single classes whose components are
// added to older objects as well as new ones.
void CheckSearches() {
    CheckSearchesOf<Named>();
    CheckSearchesOf<Plant>();
    CheckSearchesOf<Checker>();
}

TEST_F(ComponentLookupTest, FindByTypeFollowsEveryChangeOfState) {
    searchMismatches = 0;
    std::mt19937 random(7);
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<engine::Ref<GameObject>> objects;
    GameObject* prefab = GameObject::CreateTemplate("prefab");
    Labelled<Table>(prefab, "prefab");
    prefab->AddComponent<Checker>();
    auto live = [&objects] {
        std::erase_if(objects, [](const engine::Ref<GameObject>& r) { return !r; });
        return !objects.empty();
    };
    auto bury = [](GameObject* go) {
        for (Transform* t = go->transform; t; t = t->Parent())
            if (t->gameObject->IsDestroyRequested()) return true;
        return false;
    };
    for (int step = 0; step < 1500; ++step) {
        std::size_t op = pick(10);
        // A bounded world: past a few dozen objects, makes become destroys.
        if (live() && objects.size() > 40 && (op == 0 || op == 7)) op = 6;
        if (op == 0 || !live()) {
            GameObject* go = GameObject::Create("o" + std::to_string(step));
            Labelled<Table>(go, "t");
            if (pick(2)) go->AddComponent<Checker>();
            objects.emplace_back(go);
            continue;
        }
        GameObject* go = objects[pick(objects.size())].Get();
        GameObject* other = objects[pick(objects.size())].Get();
        switch (op) {
            case 1:
                go->SetActive(!go->ActiveSelf());
                break;
            case 2: {
                // Never under its own subtree.
                bool cycle = false;
                for (Transform* t = other->transform; t; t = t->Parent())
                    cycle |= t == go->transform;
                if (!cycle && !bury(other)) go->transform->SetParent(other->transform);
                break;
            }
            case 3:
                go->transform->SetParent(pick(4) == 0 ? prefab->transform : nullptr);
                break;
            case 4:
                if (pick(2))
                    Labelled<Plant>(go, "p");
                else
                    go->AddComponent<Checker>();
                break;
            case 5:
                if (!go->Components().empty())
                    engine::Destroy(go->Components()[pick(go->Components().size())].get());
                break;
            case 6:
                engine::Destroy(go);
                break;
            case 7:
                if (go->transform->Children().empty() || pick(2))
                    objects.emplace_back(
                        engine::Instantiate(go->transform->Children().empty() ? go : prefab));
                break;
            default:
                engine.Step(1.0f / 60.0f);
                break;
        }
        CheckSearches();
    }
    EXPECT_EQ(searchMismatches, 0);
}

}  // namespace
