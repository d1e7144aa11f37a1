#pragma once

// The input state of one engine, advanced at every frame boundary. Used by
// Input, Joystick and the UI's event system; game code reads Input.

#include <array>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"

namespace engine {

class Joystick;

class InputSystem final : public System {
public:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };

    static InputSystem& Get() { return Engine::Current().GetSystem<InputSystem>(); }
    static InputSystem* Find() {
        Engine* e = Engine::TryCurrent();
        return e ? &e->GetSystem<InputSystem>() : nullptr;
    }

    std::array<ButtonState, kKeyCodeCount> keys{};
    std::array<ButtonState, 3> buttons{};
    Vector2 mouse{};
    bool mousePresent = false;
    Vector2 scroll{};
    std::vector<Touch> touches;
    std::vector<Ref<Joystick>> joysticks;

    void Post(const InputEvent& event);
    void Play(InputScript script);
    void StopScript() { script_.reset(); }
    bool ScriptPlaying() const { return script_.has_value(); }

    // The end of a frame: the frame's edges are over, and what arrived for
    // the next frame is applied.
    void LateUpdate() override;

private:
    void Apply(const InputEvent& event);
    bool Conflicts(const InputEvent& event) const;
    void ApplyDueScriptEntries();

    std::vector<InputEvent> pending_;   // posted during a frame
    std::vector<InputEvent> deferred_;  // held back to keep one frame per edge
    std::optional<InputScript> script_;
    double scriptStart_ = 0;
    std::size_t scriptNext_ = 0;
};

}  // namespace engine
