#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/Sequence.h"

namespace engine {
class Image;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine
namespace v2 {
class Player;
}

// The level's way out. It opens once the saved key count reaches the keys it
// needs; walking into the open portal shows the loading bar, wipes the
// level's progress and loads the next level's scene. Every scene value but
// the key need may be absent and is then skipped.
class Portal : public engine::Component {
public:
    static constexpr float TransitionDelaySeconds = 0.5f;
    static constexpr float LoadingBarSeconds = 2.0f;
    static constexpr float LoadDelaySeconds = 2.2f;

    engine::Ref<v2::Player> player;
    engine::Ref<engine::RectTransform> popupRect;
    engine::Ref<engine::Image> loadingScreenFillBar;
    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::ParticleSystem> portalParticle;
    // Nothing assigns it; the full save writes it under "portalPrice".
    static inline int staticPrice = 0;
    engine::Sequence uiShowHideSequence;
    // The player may pass; never closes again within the scene.
    bool isPortalOpen = false;
    float keySpendTimer = 0.0f;  // seconds
    // Keys still to spend (used by key spending alone).
    int remainingKeysForLevel = 0;
    // Keys the portal needs; a value below 1 reads as 1.
    int startRemainingKeysConstant = 1;
    // The saved key count last read.
    int currentKeyCount = 0;

    // Reads the saved keys, shows "{shown}/{needed}" and opens at the need.
    void CheckPortalKeyCount();
    // Starts the transition without the open test. The transition runs once.
    void GoToNextLevel();
    bool IsTransitionStarted() const { return transitionStarted; }

    // Key spending, which nothing starts.
    void MoneySpending();
    void SpendOneKey();
    engine::Routine MoneySpendSoundOff();

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void UpdateParticles();
    engine::Routine Transition();
    void ShowPrice(int shown);

    engine::EventHandle keyHandle;
    engine::RoutineHandle soundOffRoutine;
    bool transitionStarted = false;
};
