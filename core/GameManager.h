#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/ManagerBase.h"

enum class GameState { INIT = 0 };

// Focus handling and delayed calls for components that have no routine of
// their own. A scene manager: pending calls end with its scene.
class GameManager : public ManagerBase<GameManager, GameState> {
public:
    static constexpr std::string_view TypeName = "GameManager";

    // Switch for Log. Process-wide.
    static inline bool logEnabled = false;

    // Runs `action` once after `seconds` of game time. With an `owner`, the
    // call is dropped when the owner has been destroyed by then, so a
    // component may hand in a lambda that uses itself.
    void InvokeDelegate(std::function<void()> action, float seconds,
                        const engine::Object* owner = nullptr);
    // The same after a wait drawn uniformly from min..max.
    void InvokeDelegateRand(std::function<void()> action, float min, float max,
                            const engine::Object* owner = nullptr);

    // Prints to the engine's log only while logEnabled is on.
    static void Log(const std::string& text);
    // Offered for scene checks; it only walks the list.
    static void AssertNotNull(std::span<const engine::Object* const> objects);

    void Awake() override;
    // Gaining focus runs the game at normal speed, losing it stops game time.
    void OnApplicationFocus(bool focused) override;
};
