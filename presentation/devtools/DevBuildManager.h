#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Shows the makers' objects (cheat and capture panels, their buttons, the
// food-drop key) only in builds whose version the remote document
// "DevModeVersions" lists; without the document the scene decides.
class DevBuildManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> devModeObjects;
    bool enableDevMode = false;  // scene value
    // The listed versions as last read; none when the document is absent.
    std::optional<std::vector<std::string>> devModeVersionsRemoteConfig;

    void Start() override;
};
