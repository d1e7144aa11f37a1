#pragma once

#include <map>
#include <optional>
#include <string>

#include "ads/QLRewardedAdResult.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "sdk/Params.h"

// Base of every button that grants something for a rewarded ad watched to
// the end. It keeps its button off (with a spinner) while no rewarded ad is
// available and off while the wallet cannot cover `price`; it charges nothing.
// A click asks AdManager for an ad; the wrapper's result for that ad comes
// back here, and a Finished one runs the subclass's OnRewardedFinished.
//
// A subclass names itself (ClassName, which also names its "_clicked" and
// "_completed" events), grants in OnRewardedFinished, and may give both
// events parameters (EventParameters). Subclasses overriding Awake, OnEnable
// or OnDestroy call the base's.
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
    // A copy binds its own button and listeners in Awake and shows no spinner yet.
    RewardedAdButtonBase(const RewardedAdButtonBase& other);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SetButtonInteractable();
    void SetForceNonInteractable();
    void RemoveForceNonInteractable();
    void OnButtonClick();
    // The wrapper's result for an ad this button asked for.
    void RewardedAdResultCallback(QLRewardedAdResult result);
    // Waiting for the result of an ad this button asked for.
    bool IsAwaitingResult() const { return static_cast<bool>(resultHandle); }

    std::string GetClickedEventName() const { return ClassName() + "_clicked"; }
    std::string GetCompletedEventName() const { return ClassName() + "_completed"; }

    // Rewards granted this run, by button class name. Process-wide: tests clear it.
    static std::map<std::string, int>& Grants() { return grants; }

protected:
    virtual std::string ClassName() const = 0;
    virtual void OnRewardedFinished() = 0;
    virtual void OnRewardedSkipped() {}
    virtual void OnRewardedFailed() {}
    virtual void OnRewardedCallback() {}
    // Both events carry these when set; the plain names go out otherwise.
    virtual std::optional<Params> EventParameters() const { return std::nullopt; }
    virtual void TrackClickedEvent();
    virtual void TrackCompletedEvent();

private:
    void TrackEvent(const std::string& eventName) const;
    void EnableWhenRewardedReady(const std::string& network);
    void AttachResultHandler();
    void DetachResultHandler();

    static inline std::map<std::string, int> grants;
    engine::EventHandle clickHandle;
    engine::EventHandle loadedHandle;
    // On the wrapper's result callback while an asked-for ad is pending.
    engine::EventHandle resultHandle;
};
