#pragma once

#include <string>

#include "ads/QLRewardedAdResult.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

// Base of every button that grants something for a rewarded ad watched to
// the end. It keeps its button off (with a spinner) while no rewarded ad is
// available and off while the wallet cannot cover `price`; it charges nothing.
class RewardedAdButtonBase : public engine::Component {
public:
    // The button on the same object; taken when the object is created.
    engine::Ref<engine::Button> button;
    // Money the wallet must hold for the button to be usable.
    int price = 0;
    // Template of the waiting indicator; may be unset.
    engine::Ref<engine::GameObject> spinner;
    // The copy of `spinner` now shown, or none.
    engine::Ref<engine::GameObject> spawnedSpinner;
    bool forceNonInteractable = false;

    RewardedAdButtonBase() = default;
    // A copy binds its own button in Awake and shows no spinner yet.
    RewardedAdButtonBase(const RewardedAdButtonBase& other);

    void Awake() override;
    void OnEnable() override;

    void SetButtonInteractable();
    void SetForceNonInteractable();
    void RemoveForceNonInteractable();
    void OnButtonClick();
    // The wrapper's result for an ad this button asked for.
    void RewardedAdResultCallback(QLRewardedAdResult result);

    std::string GetClickedEventName() const { return ClassName() + "_clicked"; }
    std::string GetCompletedEventName() const { return ClassName() + "_completed"; }

protected:
    virtual std::string ClassName() const = 0;
    virtual void OnRewardedFinished() = 0;
    virtual void OnRewardedSkipped() {}
    virtual void OnRewardedFailed() {}
    virtual void OnRewardedCallback() {}
    virtual void TrackClickedEvent();
    virtual void TrackCompletedEvent();

private:
    engine::EventHandle clickHandle;
};
