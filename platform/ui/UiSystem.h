#pragma once

// The UI state of one engine: the enabled canvases and size fitters, the
// focused input field, and the pointers the event system is following. Used
// by the UI's sources; game code goes through EventSystem.

#include <map>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {

class Canvas;
class ContentSizeFitter;
class InputField;

class UiSystem final : public System {
public:
    static UiSystem& Get() { return Engine::Current().GetSystem<UiSystem>(); }
    static UiSystem* Find() {
        Engine* e = Engine::TryCurrent();
        return e ? &e->GetSystem<UiSystem>() : nullptr;
    }

    std::vector<Ref<Canvas>> canvases;  // in the order they were enabled
    std::vector<Ref<ContentSizeFitter>> fitters;
    Ref<InputField> focused;
    bool processInput = true;

    template <class T>
    static void Register(std::vector<Ref<T>>& list, T* item) {
        std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
        list.emplace_back(item);
    }
    template <class T>
    static void Unregister(std::vector<Ref<T>>& list, T* item) {
        std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
    }

    // Turns this frame's pointers into UI events.
    void Update() override;
    // Applies the size fitters.
    void LateUpdate() override;

private:
    struct Pointer {
        Vector2 press, last;
        Ref<GameObject> downTarget, clickTarget, dragTarget;
        bool dragging = false;
    };
    void HandlePointer(int id, Vector2 position, bool down, bool up, bool canceled);

    std::map<int, Pointer> pointers_;
};

}  // namespace engine
