#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace scenes {

// Stands in for the SDK's loader in build index 0: opens the boot scene once
// the remote minimum loading time ("tarvelon_minimum_time_to_load_gamescene",
// 2.5 s by default) has passed in real time.
class FirstSceneLoader : public engine::Component {
public:
    static constexpr int BootBuildIndex = 1;

    void Start() override;

private:
    engine::Routine LoadBootScene();
};

}  // namespace scenes
