/*
 * Keeps the table of scene builders and carries out loads and unloads on the current engine's
 * internals. A load either builds at once or joins pendingLoads; an asynchronous one is first
 * counted up by Tick and then joins the same queue, so EndOfFrame runs both kinds in the order
 * they were queued. BuildScene does the work: a Single load first unloads and destroys what is
 * there, then the new scene is recorded and its builder run. UnloadScene only fills destroyQueue,
 * so objects outlive the call.
 */
#include "platform/SceneManager.h"

#include <map>

#include "platform/Engine.h"
#include "platform/EngineInternals.h"
#include "platform/Log.h"

namespace engine {
namespace {

struct Entry {
    std::string name;
    SceneManager::Builder builder;
};

std::map<int, Entry>& Registry() {
    static std::map<int, Entry> registry;
    return registry;
}

}  // namespace

// Registering an index again replaces its name and builder.
void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    Registry()[buildIndex] = {std::move(name), std::move(builder)};
}

void SceneManager::ClearRegistry() { Registry().clear(); }

// Counts up to the first gap: with 0, 1 and 3 registered the result is 2.
int SceneManager::SceneCountInBuildSettings() {
    // Build indices are contiguous from 0.
    int n = 0;
    while (Registry().count(n)) ++n;
    return n;
}

std::string SceneManager::SceneName(int buildIndex) {
    auto it = Registry().find(buildIndex);
    return it == Registry().end() ? std::string() : it->second.name;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!Registry().count(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return;
    }
    Engine& engine = Engine::Current();
    auto& in = engine.In();
    // Only plain top-level code between frames (a game's first load, a test's
    // set-up) builds at once. A handler, click or builder asking for a load is
    // standing inside an object the load may destroy, so the load waits for
    // the frame boundary; so does a load behind one already waiting, to keep
    // their order.
    if (engine.InFrame() || DispatchScope::Active() || !in.pendingLoads.empty())
        in.pendingLoads.push_back({buildIndex, mode, nullptr});
    else
        in.BuildScene(buildIndex, mode);
}

// The caller and asyncLoads share the operation, so a later change to allowSceneActivation is seen
// by Tick. An unknown index gives null.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!Registry().count(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    op->mode = mode;
    Engine::Current().In().asyncLoads.push_back(op);
    return op;
}

void SceneManager::Tick() {
    auto& in = Engine::Current().In();
    for (auto& op : in.asyncLoads) {
        if (op->framesLoaded < asyncLoadFrames) {
            ++op->framesLoaded;
            // With 6 frames, progress goes 0.15, 0.3 and so on up to 0.9 on the sixth tick, which
            // may also queue the load.
            op->progress = 0.9f * static_cast<float>(op->framesLoaded) /
                           static_cast<float>(std::max(1, asyncLoadFrames));
        }
        if (op->framesLoaded >= asyncLoadFrames && op->allowSceneActivation) {
            in.pendingLoads.push_back({op->buildIndex, op->mode, op});
            // The negative count marks the operation for removal below; the queued load keeps it
            // alive until EndOfFrame finishes it.
            op->framesLoaded = -1000000;  // queued once
        }
    }
    std::erase_if(in.asyncLoads, [](const auto& op) { return op->framesLoaded < 0; });
}

void SceneManager::EndOfFrame() {
    auto& in = Engine::Current().In();
    while (!in.pendingLoads.empty()) {
        // Copied and removed before building, because a builder or callback may append to
        // pendingLoads. Such loads are run by this same loop.
        auto load = in.pendingLoads.front();
        in.pendingLoads.erase(in.pendingLoads.begin());
        in.BuildScene(load.buildIndex, load.mode);
        if (load.operation) {
            // Set before the callback, so that it sees a finished operation.
            load.operation->progress = 1.0f;
            load.operation->isDone = true;
            if (load.operation->completed) load.operation->completed();
        }
    }
}

// Queues just the root objects of the scene, and sceneUnloaded goes out while they still await
// destruction.
void SceneManager::UnloadScene(const Scene& scene) {
    auto& in = Engine::Current().In();
    for (auto& go : in.objects)
        if (go && !go->transform->Parent() && go->SceneHandle() == scene.handle)
            in.destroyQueue.emplace_back(go.get());
    std::erase_if(in.loadedScenes, [&](const Scene& s) { return s.handle == scene.handle; });
    // The first scene still loaded takes over as the active one; 0 means none is left.
    if (in.activeScene == scene.handle)
        in.activeScene = in.loadedScenes.empty() ? 0 : in.loadedScenes.front().handle;
    Scene unloaded = scene;
    unloaded.isLoaded = false;
    sceneUnloaded.Invoke(unloaded);
}

Scene SceneManager::GetActiveScene() {
    auto& in = Engine::Current().In();
    for (const auto& s : in.loadedScenes)
        if (s.handle == in.activeScene) return s;
    return {};
}

// A scene that is not loaded leaves the active one unchanged.
void SceneManager::SetActiveScene(const Scene& scene) {
    auto& in = Engine::Current().In();
    for (const auto& s : in.loadedScenes)
        if (s.handle == scene.handle) in.activeScene = s.handle;
}

std::vector<Scene> SceneManager::LoadedScenes() { return Engine::Current().In().loadedScenes; }

void Engine::Internals::BuildScene(int buildIndex, LoadSceneMode mode) {
    auto it = Registry().find(buildIndex);
    if (it == Registry().end()) return;
    if (mode == LoadSceneMode::Single) {
        // A copy, since UnloadScene erases from loadedScenes.
        auto scenes = loadedScenes;
        for (const auto& s : scenes) SceneManager::UnloadScene(s);
        // The old scenes' objects go now, with their hooks, before the new scene wakes.
        while (!destroyQueue.empty()) {
            // Taken out as a batch because destroying an object may queue more; the outer loop
            // repeats until nothing new appears.
            auto batch = std::move(destroyQueue);
            destroyQueue.clear();
            for (auto& ref : batch)
                if (GameObject* go = ref.Get()) DestroyNow(go);
        }
    }
    Scene scene{nextSceneHandle++, buildIndex, it->second.name, true};
    loadedScenes.push_back(scene);
    // An additive scene becomes active only when there is no active one. This precedes the
    // builder, which can already ask for the active scene.
    if (mode == LoadSceneMode::Single || activeScene == 0) activeScene = scene.handle;
    {
        Engine::BuildScope scope;
        DispatchScope dispatch;
        // Saved and restored so that a build started inside another one hands the outer scene
        // back.
        int previous = buildingScene;
        buildingScene = scene.handle;
        auto builder = it->second.builder;  // a builder may register scenes
        builder(scene);
        buildingScene = previous;
    }
    SceneManager::sceneLoaded.Invoke(scene, mode);
}

}  // namespace engine
