#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The remote document "MenuBoardExtraMoneyUpgrade".
struct MenuBoardRemoteConfig {
    // The customer-payment upgrade is sold at the menu boards instead of the upgrade station.
    bool upgradeFromMenuBoard = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MenuBoardRemoteConfig, upgradeFromMenuBoard)

// One per land scene: reads the remote switch, rearranges the scene for it
// and performs the menu boards' customer-payment upgrades of its land.
class MenuBoardManager : public engine::Component {
public:
    // An upgrade of the land was performed; the upgrade rows refresh.
    // Process-wide: tests Clear() it.
    static inline engine::Event<LandType> onMenuBoardUpgraded;
    // How far the other upgrade-panel elements move up when the rows go.
    static constexpr float PanelShift = 280.0f;

    // ---- Scene values ----
    // The customer-payment rows of the upgrade panels.
    std::vector<engine::Ref<engine::GameObject>> extraMoneyItemHolders;
    std::vector<engine::Ref<engine::GameObject>> otherElementsUpgradeCanvas;
    LandType landType = LandType::BurgerLand;
    std::vector<engine::Ref<engine::GameObject>> menuBoards;
    std::vector<engine::Ref<engine::GameObject>> disableObjectsWhenMenuActive;

    // The switch as read when the manager started.
    bool upgradeFromMenuBoard = false;

    // None when the document is absent.
    static std::optional<MenuBoardRemoteConfig> GetRemoteConfig();

    void Start() override;
    void OnDestroy() override;

    void CheckRemoteSettings();
    void UpgradeExtraMoneyWithMenuBoard(LandType land);

private:
    engine::EventHandle upgradeHandle;
};
