/*
 * Drives scene loading through a running engine and checks when a load takes effect. The tests
 * register builders that create marked objects, ask for a load, and then read the journal of hook
 * calls, the active build index and lookups by name. Asked for outside a frame, a load is finished
 * when LoadScene returns. Asked for during a frame, from a tap handler or from a builder, it waits
 * for the end of that frame or for the next Step. The registry and the journal outlive a single
 * test, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::SceneManager;

std::vector<std::string> journal;

// Writes one entry per hook, such as "s1a.Awake", so the order of calls across several objects can
// be compared as one list of strings.
class Marker : public engine::Component {
public:
    void Awake() override { journal.push_back(gameObject->name + ".Awake"); }
    void Start() override { journal.push_back(gameObject->name + ".Start"); }
    void OnDestroy() override { journal.push_back(gameObject->name + ".OnDestroy"); }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        SceneManager::ClearRegistry();
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because the builder runs long after the loop has
            // ended. Loading scene 1 thus creates s1a and then s1b, and the journal expectations
            // rely on that order.
            SceneManager::Register(i, "scene" + std::to_string(i), [i](const engine::Scene&) {
                GameObject::Create("s" + std::to_string(i) + "a")->AddComponent<Marker>();
                GameObject::Create("s" + std::to_string(i) + "b")->AddComponent<Marker>();
            });
        }
    }
    void TearDown() override { SceneManager::ClearRegistry(); }
    Engine engine;
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    SceneManager::LoadScene(0);
    auto* survivor = GameObject::Create("survivor");
    // Taken out of scene 0 before the load, so the load must spare it. The Ref then tells whether
    // the object is still alive.
    engine::DontDestroyOnLoad(survivor);
    engine::Ref<GameObject> keep(survivor);
    engine.Step(0.01f);
    // Drops the Awake and Start entries of scene 0, leaving only what the second load causes.
    journal.clear();

    int loadedEvents = 0;
    // The journal is compared inside the callback, which pins the event's place in the load: after
    // the old objects are destroyed and the new ones awake, before any Start.
    auto h = SceneManager::sceneLoaded.Subscribe([&](engine::Scene s, engine::LoadSceneMode) {
        ++loadedEvents;
        EXPECT_EQ(s.buildIndex, 1);
        // Creation hooks of the new scene ran; Start has not.
        EXPECT_EQ(journal, (std::vector<std::string>{"s0a.OnDestroy", "s0b.OnDestroy", "s1a.Awake",
                                                     "s1b.Awake"}));
    });
    SceneManager::LoadScene(1);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_TRUE(keep);
    EXPECT_EQ(GameObject::Find("s0a"), nullptr);
    engine.Step(0.01f);
    EXPECT_EQ(journal.back(), "s1b.Start");
    SceneManager::sceneLoaded.Unsubscribe(h);
}

TEST_F(SceneManagerTest, LoadFromInsideAFrameHappensAtItsEnd) {
    struct Loader : engine::Component {
        void Update() override {
            // The flag limits the request to the first Update, since the loader outlives the load.
            if (!done) SceneManager::LoadScene(2);
            done = true;
            sceneDuringUpdate = SceneManager::GetActiveScene().buildIndex;
        }
        bool done = false;
        // Starts at -2 so that an Update that did not run cannot be mistaken for -1, the index
        // expected before any scene is loaded.
        int sceneDuringUpdate = -2;
    };
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    // Without this the loader would go with the old scene at the end of the Step, and the
    // expectations below would read a destroyed component.
    engine::DontDestroyOnLoad(loader->gameObject);
    engine.Step(0.01f);
    EXPECT_EQ(loader->sceneDuringUpdate, -1) << "still the old scene while the frame runs";
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsActivationUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    float last = 0;
    // Thirty steps are enough for progress to reach its ceiling. It may not fall on the way, and
    // it stays at 0.9 while activation is held back.
    for (int i = 0; i < 30; ++i) {
        engine.Step(0.01f);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("s1a"), nullptr);

    // One further Step after permission builds the scene, sets isDone and runs the callback.
    op->allowSceneActivation = true;
    engine.Step(0.01f);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("s1a"), nullptr);
}

TEST_F(SceneManagerTest, UnknownBuildIndexIsRefused) {
    engine::LogCapture capture;
    SceneManager::LoadScene(7);
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    // One message from each of the two refused calls. The capture has to exist before the first of
    // them.
    EXPECT_EQ(capture.Count("not in the build"), 2);
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
}

// How a player's tap reaches a handler between frames.
enum class Ask { ButtonClick, ClickAtScreen, StaticEvent, RoutineFromClick };

struct DeferredLoadCase {
    const char* name;
    Ask ask;
};

class SceneLoadFromHandlerTest : public SceneManagerTest,
                                 public ::testing::WithParamInterface<DeferredLoadCase> {};

// Starts a routine whose first step (run inside StartCoroutine) asks for the load.
struct RoutineLoader : engine::Component {
    engine::Routine LoadNow() {
        SceneManager::LoadScene(1);
        co_return;
    }
};

// A handler in scene 0 asks for scene 1, then keeps using its own button: the
// load must wait for the frame boundary, or the button is freed under it.
TEST_P(SceneLoadFromHandlerTest, TakesEffectAtTheNextFrameBoundary) {
    static engine::Event<> tapped;
    SceneManager::LoadScene(0);  // top level: at once
    // Made now, the button belongs to scene 0, as a popup belongs to its scene.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* go = GameObject::Create("Accept", canvas->transform);
    go->AddComponent<engine::Image>();
    go->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    auto* button = go->AddComponent<engine::Button>();
    auto* routines = go->AddComponent<RoutineLoader>();
    std::vector<std::string> seen;
    // The button pointer is copied while the rest is captured by reference. The same handler is
    // hooked to both the button and the static event, but each case fires just one, so seen ends
    // with exactly two entries.
    auto handler = [&, button] {
        if (GetParam().ask == Ask::RoutineFromClick)
            routines->StartCoroutine(routines->LoadNow());
        else
            SceneManager::LoadScene(1);
        seen.push_back(button->gameObject->name);
        seen.push_back(std::to_string(SceneManager::GetActiveScene().buildIndex));
    };
    button->onClick.AddListener(button, handler);
    auto h = tapped.Subscribe(handler);
    engine.Step(0.01f);

    switch (GetParam().ask) {
        case Ask::ButtonClick:
        case Ask::RoutineFromClick:
            button->Click();
            break;
        case Ask::ClickAtScreen:
            // ClickAt returns the object that was hit, so this also checks that the point lands on
            // the button.
            EXPECT_EQ(engine::EventSystem::ClickAt({540, 960}), go);
            break;
        case Ask::StaticEvent:
            tapped.Invoke();
            break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Accept", "0"})) << "still scene 0 inside the call";
    EXPECT_NE(GameObject::Find("s0a"), nullptr);

    engine.Step(0.01f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(GameObject::Find("s0a"), nullptr);
    EXPECT_EQ(GameObject::Find("Accept"), nullptr) << "went with its scene";
    EXPECT_NE(GameObject::Find("s1a"), nullptr);
    // The event is static and outlives this case, while the handler refers to locals of this
    // function. Left subscribed, it would be called with dangling references when a later case
    // invokes the event.
    tapped.Unsubscribe(h);
}

INSTANTIATE_TEST_SUITE_P(Callers, SceneLoadFromHandlerTest,
                         ::testing::Values(DeferredLoadCase{"ButtonClick", Ask::ButtonClick},
                                           DeferredLoadCase{"ClickAtScreen", Ask::ClickAtScreen},
                                           DeferredLoadCase{"StaticEvent", Ask::StaticEvent},
                                           DeferredLoadCase{"RoutineFromClick",
                                                            Ask::RoutineFromClick}),
                         [](const auto& info) { return std::string(info.param.name); });

// A builder (or an Awake it runs) asking for another scene does not nest a
// second build inside the first; the second load follows at the boundary.
TEST_F(SceneManagerTest, LoadAskedForWhileBuildingFollowsTheBuild) {
    SceneManager::Register(3, "chain", [](const engine::Scene&) {
        GameObject::Create("chain")->AddComponent<Marker>();
        SceneManager::LoadScene(2);
    });
    SceneManager::LoadScene(3);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
    // A nested build would have added s2a.Awake and s2b.Awake here.
    EXPECT_EQ(journal, (std::vector<std::string>{"chain.Awake"}));
    engine.Step(0.01f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_EQ(GameObject::Find("chain"), nullptr);
}

}  // namespace
