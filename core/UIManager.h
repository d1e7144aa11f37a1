#pragma once

#include <string_view>
#include <vector>

#include "core/ManagerBase.h"
#include "core/MoneyType.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

enum class UIState { INIT = 0, WON = 1, LOST = 2 };

// The HUD: the win and lose panels follow the state, and collected money
// flies from where it was picked up into the money counter before it counts.
class UIManager : public ManagerBase<UIManager, UIState> {
public:
    static constexpr std::string_view TypeName = "UIManager";
    static constexpr float FlySeconds = 1.0f;
    // The icon lands this far below the counter's anchor.
    static constexpr float LandingDrop = 15.0f;
    static constexpr float PunchSeconds = 0.1f;

    // Scene values; each may be absent.
    engine::Ref<engine::GameObject> winUI;
    engine::Ref<engine::GameObject> lostUI;
    engine::Ref<engine::GameObject> dragGesture;
    // The HUD money counter; its first child is punched when money lands.
    engine::Ref<engine::GameObject> scoreUI;
    engine::Ref<engine::GameObject> scoreUIMoney;
    // Templates of the flying dollar and gold icons.
    engine::Ref<engine::GameObject> money;
    engine::Ref<engine::GameObject> moneyGolden;
    // Parent of the flying icons (a screen-space canvas).
    engine::Ref<engine::GameObject> canvas;
    // Where the icons fly to.
    engine::Ref<engine::GameObject> moneyUItable;
    // False while a counter punch runs; arrivals meanwhile count without one.
    bool canPop = true;

    // Called when the player's tray touches money.
    void IncreaseScore(int amount, engine::Vector3 position, MoneyType type);
    // The fly-in; the amount reaches the wallet when the icon arrives. Without
    // an icon template or a canvas the amount counts at once, never lost.
    void MoneyAnimation(int amount, engine::Vector3 position, MoneyType type);
    void DecreaseScore(int amount);

    void Awake() override;
    void OnDestroy() override;
    // Icons still flying land at once, so the save that follows holds them.
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void ShowStatePanels();
    void Arrive(int amount);
    void LandFlyingMoney();

    engine::EventHandle stateHandle;
    std::vector<engine::TweenHandle> flights;
};
