#pragma once

#include <memory>

#include "ads/RewardedAdButtonBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class KioskSettings;
class KioskUpgradeCanvasManager;

// The kiosk upgrade panel's ad button: raises the open kiosk by one level.
// The panel hands it the kiosk's settings and ring each time it is filled;
// `price` is a scene value.
class KioskUpgradeRewardedButton : public RewardedAdButtonBase {
public:
    std::shared_ptr<KioskSettings> kSettings;
    engine::Ref<engine::GameObject> kioskObj;
    engine::Ref<KioskUpgradeCanvasManager> upgradeManager;

protected:
    std::string ClassName() const override { return "KioskUpgradeRewardedButton"; }
    void OnRewardedFinished() override;
};
