#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class DecorationUIHolder;

// The rewarded-ad button of a decoration shop cell: a watched ad runs the
// cell's AdButtonCallback, which gives the decoration for free.
class DecorationRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<DecorationUIHolder> decorationUIHolder;

protected:
    std::string ClassName() const override { return "DecorationRewardedButton"; }
    void OnRewardedFinished() override;
};
