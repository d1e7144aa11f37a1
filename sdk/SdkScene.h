#pragma once

#include <optional>
#include <string>

// Puts the SDK core ("TarvelonCore"), its loader ("TarvelonUI") and the
// loading screen ("loader") into the scene being built: the first scene,
// build index 0. Once started, the loader opens the session and loads build
// index 1 when the SDK is through its start-up and the minimum loading time
// has passed. `backendRoot`, when given, points the SDK at that backend
// (TarvelonSettings::SetBackendRoot).
void AddSdkCoreToScene(const std::optional<std::string>& backendRoot = std::nullopt);
