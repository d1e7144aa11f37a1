#pragma once

#include "platform/Component.h"

// The adapter loaders of the first scene. Each one's only code is its static
// hook, which runs once the first scene has loaded (its objects awake, none
// started), so every adapter is registered before the loader starts the core.
// Without a core the hook warns and registers nothing.
class TarvelonCrashAnalyticsLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonAttributionLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonAppEventsLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonSupportDeskLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonPushLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonConsentPlatformLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

class TarvelonLiveOpsLoad : public engine::Component {
public:
    static void OnAfterSceneLoad();
};

// Puts the loaders into the scene being built ("TarvelonAdapters") and has
// their hooks run when its load completes.
void AddAdapterLoadersToScene();
