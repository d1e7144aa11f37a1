#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace engine {

struct Scene {
    int handle = 0;  // 0: no scene
    int buildIndex = -1;
    std::string name;
    bool isLoaded = false;

    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load. Progress climbs to 0.9 over a few frames while
// the scene "loads"; it stays there until allowSceneActivation is true, then
// the scene is built and activated at the end of a frame and isDone is set.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    // Called once when the operation is done.
    std::function<void()> completed;

private:
    friend class SceneManager;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    int framesLoaded = 0;
};

// Scenes are built by C++ builders registered by build index. Builders create
// their objects with GameObject::Create; the objects' creation hooks run
// after the whole scene is built, before any Start.
class SceneManager {
public:
    using Builder = std::function<void(const Scene&)>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static void ClearRegistry();
    static int SceneCountInBuildSettings();
    static std::string SceneName(int buildIndex);

    // Loads at the end of the current frame. Between frames, a load asked for
    // from a handler, click or builder waits for the start of the next frame;
    // only one from plain top-level code (no frame, no handler) builds at once.
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(const Scene& scene);

    static Scene GetActiveScene();
    static void SetActiveScene(const Scene& scene);
    static std::vector<Scene> LoadedScenes();

    // Frames an asynchronous load takes to reach 0.9.
    static inline int asyncLoadFrames = 6;

    static inline Event<Scene, LoadSceneMode> sceneLoaded;
    static inline Event<Scene> sceneUnloaded;

private:
    friend class Engine;
    static void Tick();        // advances asynchronous loads, once a frame
    static void EndOfFrame();  // runs loads that are due (also at a frame's start)
};

}  // namespace engine
