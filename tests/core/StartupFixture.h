/*
 * Gives start-up tests a fixture that clears static SceneLoader and GameManager flags before the
 * core set-up and again after the core teardown, so a flag set by one test does not reach the
 * next.
 */
#pragma once

#include <string>

#include "CoreFixture.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"

namespace startup_test {

// The core fixture plus the start-up flags, put back around each test.
class StartupTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        ResetStartupState();
        CoreTest::SetUp();
    }
    void TearDown() override {
        CoreTest::TearDown();
        ResetStartupState();
    }

    static void ResetStartupState() {
        SceneLoader::isSingleLevel = false;
        SceneLoader::isLevelBased = false;
        SceneLoader::isResourceBased = false;
        GameManager::logEnabled = false;
    }

    static void SetRemote(const std::string& key, const std::string& value) {
        RemoteConfig::GetInstance().SetValue(key, value);
    }
    static void SetLevelOptions(const std::string& style) {
        // The style is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        SetRemote("levelOptions", "{\"value\": {\"activeLevelType\": \"" + style + "\"}}");
    }
};

}  // namespace startup_test
