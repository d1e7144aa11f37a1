#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class Platform;

// A platform's decoration shop pad: standing on it for `shopOpenTime` opens
// the platform's decoration panel once per stay; leaving closes it.
class ShopPanelOpener : public engine::Component {
public:
    // Degrees per second that `shopRotateObject` turns.
    static constexpr float RotateSpeed = 20.0f;
    // How high `shopTopPart` bobs, and how long each way takes.
    static constexpr float BobHeight = 0.3f;
    static constexpr float BobHalfPeriod = 0.7f;

    // Standing opened the panel of that platform; raised before it shows.
    // Process-wide: tests Clear() it.
    static inline engine::Event<PlatformType> onDecorationOpened;

    // ---- Scene values; each object may be absent ----
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> shopRotateObject;
    engine::Ref<engine::GameObject> shopTopPart;
    // Seconds of standing before the panel opens.
    float shopOpenTime = 1.0f;

    // ---- State ----
    // Found among the pad's parents when it starts; may be absent.
    engine::Ref<Platform> platform;
    float timePass = 0.0f;
    // This stay opened the panel.
    bool panelOpened = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    PlatformType PlatformTypeOfPad() const;
};
