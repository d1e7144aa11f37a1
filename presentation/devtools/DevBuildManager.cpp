/*
 * Compares the build's version with a remote list and switches the listed objects on or off to
 * match.
 */
#include "presentation/devtools/DevBuildManager.h"

#include <algorithm>

#include "core/RemoteConfigUtils.h"
#include "platform/Application.h"
#include "platform/Log.h"

void DevBuildManager::Start() {
    devModeVersionsRemoteConfig =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<std::string>>("DevModeVersions");
    // Without the document enableDevMode keeps its scene value; an empty list matches no version
    // and turns it off.
    if (devModeVersionsRemoteConfig) {
        // Exact match: a version differing only in case is another build.
        const std::string version = engine::Application::Version();
        enableDevMode =
            std::find(devModeVersionsRemoteConfig->begin(), devModeVersionsRemoteConfig->end(),
                      version) != devModeVersionsRemoteConfig->end();
        if (!enableDevMode) engine::Log::Info("Setting Dev Mode to false");
    }
    for (const auto& object : devModeObjects)
        if (object) object->SetActive(enableDevMode);
}
