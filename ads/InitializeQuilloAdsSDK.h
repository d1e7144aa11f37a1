#pragma once

#include "platform/Component.h"

// The gameplay scene's start of the ad wrapper: when created, initialises it
// with debugging off.
class InitializeQuilloAdsSDK : public engine::Component {
public:
    void Awake() override;
};
