#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// Keeps the loading cover up for the first second of game time.
class LoadingScreenDisolve : public engine::Component {
public:
    static constexpr float CoverSeconds = 1.0f;

    // May be absent.
    engine::Ref<engine::GameObject> loadingPanel;

    void Start() override;

private:
    engine::Routine HideAfterCover();
};
