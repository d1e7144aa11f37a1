/*
 * Pins down how the singleton accessor finds, creates, keeps and loses its instance, and how the
 * manager bases raise state changes and hear of scene loads. I() answers with the cached instance
 * while that lives, otherwise with an active one from the scene, and creates a named object when
 * there is none. A scene-bound and a persistent widget run through the same templated checks, so
 * their differences come down to what a scene load leaves behind. Loads and destructions take
 * effect when the engine is stepped, so tests step before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/ManagerBase.h"
#include "core/PersistentSingleton.h"
#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"

namespace {

using core_test::CoreTest;
using engine::GameObject;

// Asks its own accessor from Awake, as managers do when they wire themselves up.
template <class Base>
class Reentrant : public Base {
public:
    // Each Base gives a class of its own, so the two widgets below have separate lists. Being
    // static, the lists outlive a test and are emptied in SetUp.
    static inline std::vector<Reentrant*> seenInAwake;
    // At this point the accessor is still busy making the instance. It has to return that one, as
    // creating another from here would lead to another Awake, and so on.
    void Awake() override { seenInAwake.push_back(Base::I()); }
};

class SceneWidget : public Reentrant<Singleton<SceneWidget>> {
public:
    // The accessor uses this name for the object it creates, followed by " (Singleton)".
    static constexpr std::string_view TypeName = "Test.SceneWidget";
};

class LastingWidget : public Reentrant<PersistentSingleton<LastingWidget>> {
public:
    static constexpr std::string_view TypeName = "Test.LastingWidget";
};

class SingletonTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        SceneWidget::seenInAwake.clear();
        LastingWidget::seenInAwake.clear();
        // The registered scenes build nothing, so whatever is found after a load either survived
        // it or was made by the accessor.
        engine::SceneManager::Register(0, "first", [](const engine::Scene&) {});
        engine::SceneManager::Register(1, "second", [](const engine::Scene&) {});
    }

    template <class T>
    static int CountOf() {
        return static_cast<int>(engine::FindObjectsOfType<T>().size());
    }
};

template <class T>
void ExpectCreatedOnFirstAccess(const char* objectName) {
    T* first = T::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject->name, objectName);
    // A second call has to return the same instance, and the count below shows that no spare one
    // was left in the scene.
    EXPECT_EQ(T::I(), first);
    EXPECT_EQ(engine::FindObjectsOfType<T>().size(), 1u);
    // The accessor answered from inside Awake with the instance being made.
    ASSERT_EQ(T::seenInAwake.size(), 1u);
    EXPECT_EQ(T::seenInAwake[0], first);
}

TEST_F(SingletonTest, FirstAccessCreatesOneNamedInstanceThatReentryAlsoSees) {
    ExpectCreatedOnFirstAccess<SceneWidget>("Test.SceneWidget (Singleton)");
    ExpectCreatedOnFirstAccess<LastingWidget>("Test.LastingWidget (Singleton)");
}

TEST_F(SingletonTest, TheFirstSceneObjectWinsAndTheOtherIsLeftAlone) {
    GameObject* a = GameObject::Create("a");
    auto* first = a->AddComponent<SceneWidget>();
    GameObject* b = GameObject::Create("b");
    auto* second = b->AddComponent<SceneWidget>();
    // Both objects have already gone through Awake, so the lists are emptied here; the check at
    // the end then covers only what the accessor and the frame cause.
    SceneWidget::seenInAwake.clear();

    EXPECT_EQ(SceneWidget::I(), first);
    engine->Step(1 / 60.f);
    // The accessor picks one instance but does not enforce uniqueness: the second object keeps its
    // component.
    EXPECT_EQ(CountOf<SceneWidget>(), 2);
    EXPECT_EQ(b->GetComponent<SceneWidget>(), second);
    EXPECT_TRUE(SceneWidget::seenInAwake.empty());
}

TEST_F(SingletonTest, InactiveOrDestroyedObjectsAreNotFound) {
    SceneWidget* inactive;
    SceneWidget* doomed;
    {
        // Both objects are completed inside the scope, so the hidden one is already inactive when
        // the scope closes.
        engine::Engine::BuildScope scope;
        GameObject* hidden = GameObject::Create("hidden");
        inactive = hidden->AddComponent<SceneWidget>();
        hidden->SetActive(false);
        doomed = GameObject::Create("dying")->AddComponent<SceneWidget>();
    }
    // The inactive object was created first, so this shows that the search passes over it instead
    // of taking the oldest.
    EXPECT_EQ(SceneWidget::I(), doomed);
    engine::Ref<SceneWidget> doomedRef(doomed);
    engine::Destroy(doomed->gameObject);
    engine->Step(1 / 60.f);
    ASSERT_FALSE(doomedRef);

    SceneWidget* made = SceneWidget::I();
    // With the active one gone, the accessor makes a new instance instead of falling back on the
    // inactive one.
    EXPECT_NE(made, inactive);
    EXPECT_EQ(made->gameObject->name, "Test.SceneWidget (Singleton)");
}

// Which instance a scene load leaves the accessor with.
struct SceneLoadCase {
    const char* name;
    // Chooses the widget class, while placedInScene tells whether the object is added by hand or
    // created by the accessor.
    bool persistent;
    bool placedInScene;
    bool survives;
};

void PrintTo(const SceneLoadCase& c, std::ostream* os) {
    *os << c.name;
}

class SingletonSceneLoadTest : public SingletonTest,
                               public ::testing::WithParamInterface<SceneLoadCase> {};

template <class T>
void RunSceneLoad(engine::Engine& e, const SceneLoadCase& c) {
    T* before = nullptr;
    if (c.placedInScene) {
        before = GameObject::Create("placed")->AddComponent<T>();
        // Makes the accessor cache the placed object, so the load is tested with a cache that is
        // already filled.
        ASSERT_EQ(T::I(), before);
    } else {
        before = T::I();
    }
    engine::Ref<T> beforeRef(before);
    // The load is carried out during the step that follows, so the old instance is not checked
    // before then.
    engine::SceneManager::LoadScene(1);
    e.Step(1 / 60.f);

    // Checked before the accessor is called again, so a replacement cannot hide the loss of the
    // old instance.
    EXPECT_EQ(static_cast<bool>(beforeRef), c.survives);
    T* after = T::I();
    ASSERT_NE(after, nullptr);
    // Compares with the Ref, not with the raw pointer, since a new object might get the old
    // address. If the old one is gone, Get gives null, which differs from the new instance.
    EXPECT_EQ(after == beforeRef.Get(), c.survives);
    EXPECT_EQ(engine::FindObjectsOfType<T>().size(), 1u);
}

TEST_P(SingletonSceneLoadTest, ANewSceneKeepsOnlyWhatSurvives) {
    const SceneLoadCase& c = GetParam();
    if (c.persistent)
        RunSceneLoad<LastingWidget>(*engine, c);
    else
        RunSceneLoad<SceneWidget>(*engine, c);
}

// Of the four combinations only a persistent widget created by the accessor outlasts the load. One
// placed in a scene goes with that scene, even though its class is persistent.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SingletonSceneLoadTest,
    ::testing::Values(SceneLoadCase{"SceneMadeByAccessor", false, false, false},
                      SceneLoadCase{"ScenePlaced", false, true, false},
                      SceneLoadCase{"PersistentMadeByAccessor", true, false, true},
                      SceneLoadCase{"PersistentPlaced", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingletonTest, InitForgetsTheCachedInstance) {
    SceneWidget* made = SceneWidget::I();
    auto* placed = GameObject::Create("placed")->AddComponent<SceneWidget>();
    // Once inactive, the instance would lose a fresh search to the placed one, so the next line
    // can succeed only through the cache.
    made->gameObject->SetActive(false);
    // The cache is not searched again while its instance lives...
    EXPECT_EQ(SceneWidget::I(), made);
    SceneWidget::Init();
    // ...until Init forgets it.
    EXPECT_EQ(SceneWidget::I(), placed);
}

// ---- Manager bases ----

enum class TestState { A = 0, B = 1 };

// The state type is a template argument, so a manager brings its own enum and the base supplies
// the state, its setter and the event.
class Manager : public ManagerBase<Manager, TestState> {
public:
    static constexpr std::string_view TypeName = "Test.Manager";
    std::vector<int> loadedBuildIndices;
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) override {
        // Noting the index shows which loads were heard and in what order, not merely how many.
        loadedBuildIndices.push_back(scene.buildIndex);
    }
};

class LastingManager : public PersistentManagerBase<LastingManager, TestState> {
public:
    static constexpr std::string_view TypeName = "Test.LastingManager";
    std::vector<int> loadedBuildIndices;
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) override {
        loadedBuildIndices.push_back(scene.buildIndex);
    }
};

using SingletonManagerTest = SingletonTest;

TEST_F(SingletonManagerTest, SetStateRaisesOnceEvenForTheCurrentValue) {
    Manager* m = Manager::I();
    EXPECT_EQ(m->state, TestState::A);
    int raised = 0;
    auto handle = m->OnStateChange.Subscribe([&] { ++raised; });
    // The state is A already; listeners are called all the same, so they must be ready to hear the
    // same value twice.
    m->SetState(TestState::A);
    EXPECT_EQ(raised, 1);
    m->SetState(TestState::B);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(m->state, TestState::B);
    m->OnStateChange.Unsubscribe(handle);
    m->SetState(TestState::A);
    // After Unsubscribe the state still changes, but the counter no longer moves.
    EXPECT_EQ(raised, 2);
}

TEST_F(SingletonManagerTest, SceneLoadedHookRunsOnlyWhileEnabled) {
    LastingManager* m = LastingManager::I();
    // An additive load keeps the objects that are already there, so the same manager can listen to
    // several loads.
    engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Additive);
    engine->Step(1 / 60.f);
    m->SetEnabled(false);
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Additive);
    engine->Step(1 / 60.f);
    m->SetEnabled(true);
    // A plain load replaces the scene; the manager outlasts it because it is persistent and was
    // created by the accessor.
    engine::SceneManager::LoadScene(0);
    engine->Step(1 / 60.f);
    ASSERT_EQ(LastingManager::I(), m);
    // Scene 1 is heard, scene 0 is missed while disabled, and scene 0 is heard after enabling. Had
    // the middle load counted too, the list would be 1, 0, 0.
    EXPECT_EQ(m->loadedBuildIndices, (std::vector<int>{1, 0}));
}

TEST_F(SingletonManagerTest, AnInstantiatedCopyHasItsOwnSubscriptions) {
    GameObject* t = GameObject::CreateTemplate("manager");
    t->AddComponent<Manager>();
    Manager* copy = engine::Instantiate(t)->GetComponent<Manager>();
    // Two managers of one class live side by side here, as instantiating does not go through the
    // accessor.
    Manager* other = engine::Instantiate(t)->GetComponent<Manager>();
    other->SetEnabled(false);  // must not drop the copy's scene hook
    engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Additive);
    engine->Step(1 / 60.f);
    // Exactly one entry: the copy is subscribed once for itself, and nothing from the template or
    // from the other copy is added to it.
    EXPECT_EQ(copy->loadedBuildIndices, (std::vector<int>{1}));
    EXPECT_TRUE(other->loadedBuildIndices.empty());
}

}  // namespace
