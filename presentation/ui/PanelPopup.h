#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/tween/TweenHandle.h"

// A panel that pops in when shown and pops out when closed through DisableThis.
class PanelPopup : public engine::Component {
public:
    engine::TweenHandle startSequence;
    engine::TweenHandle endSequence;
    // Recorded when created.
    engine::Vector3 startScale{1, 1, 1};

    // Scene-bound (the panel's close button): pops out, then hides the panel.
    void DisableThis();

    void Awake() override;
    void OnEnable() override;
};
