#pragma once

#include "platform/Component.h"

// Dims the screen behind a panel: its image fades in to 60 % black when
// shown, and a copy of it fades out when it is hidden.
class PanelFade : public engine::Component {
public:
    static constexpr float DimAlpha = 0.6f;
    static constexpr float FadeSeconds = 0.4f;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Set on the copy left behind: it only fades out.
    bool isCopy = false;
};
