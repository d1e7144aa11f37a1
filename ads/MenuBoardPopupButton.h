#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "core/GameTypes.h"
#include "platform/Event.h"

// The ad button of a menu board's popup: asks for the next customer-payment
// upgrade of its land, then has every board show the new price.
class MenuBoardPopupButton : public RewardedAdButtonBase {
public:
    // The upgrade is asked for; the land's menu-board manager performs it.
    // Process-wide: tests Clear() it.
    static inline engine::Event<LandType> onMenuBoardUpgraded;

    // Set by the menu board when it starts.
    LandType landType = LandType::BurgerLand;

protected:
    std::string ClassName() const override { return "MenuBoardPopupButton"; }
    void OnRewardedFinished() override;
};
