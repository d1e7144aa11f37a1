/*
 * Gives a test its own engine and its own folder on disk, and keeps tests in one process from
 * affecting each other. SetUp makes the folder, points the application at it, resets the statics
 * and creates the engine last; TearDown goes the other way. Restart swaps the engine but keeps
 * folder and statics, which lets a test check what survives in saved files. Derived fixtures call
 * these two methods first in their own SetUp and last in their own TearDown.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/LevelManager.h"
#include "core/RemoteConfigUtils.h"
#include "core/Score.h"
#include "core/ScriptableBase.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "presentation/profile/ProfileManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"

namespace core_test {

// One engine and a fresh persistent data folder per test, with every
// process-wide value of the game put back before and after it.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X characters at the end and overwrites them in place, so the
        // string must be writable and holds the real folder name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "restaurant-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ResetProcessState();
        engine.emplace();
    }

    void TearDown() override {
        // The engine ends while the folder and data path are still valid, so a write made during
        // its shutdown still lands inside this test's folder.
        engine.reset();
        ResetProcessState();
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs with no engine alive, both before one is created and after it is destroyed, so nothing
    // added here may need one.
    static void ResetProcessState() {
        engine::Clock::UseSystem();
        engine::Files::SetBeforeRenameHook({});
        engine::SceneManager::ClearRegistry();
        RemoteConfig::GetInstance().Clear();
        RemoteConfigUtils::ResetReportedKeys();
        ScriptableBase::SetAssetsFolder({});
        Tarvelon::ClearReports();
        Score::onScoreIncreases.Clear();
        Score::onScoreDecreases.Clear();
        Score::onSpendingMoneyStay.Clear();
        Score::onSpendingMoneyExit.Clear();
        LevelManager::levelIndex = 1;
        LevelManager::infiniteLoop = true;
        Tutorial::skipTutorial = false;
        ProfileManager::playerName.clear();
        ProfileManager::playerCountry.clear();
    }

    // Ends the engine and starts a new one, as a new run of the game would.
    void Restart() {
        // Pointers into the old engine are invalid from here on.
        engine.reset();
        engine.emplace();
    }

    void Step(float seconds) { engine->StepSeconds(seconds); }

    std::string SavePath() const { return dir + "/save.json"; }

    // An unreadable or absent file gives nullopt, while an empty file gives an empty string, so
    // tests can tell the two apart.
    std::optional<std::string> ReadRaw(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Creates the parent folders and replaces old content. The stream closes on return, so the
    // text can be read back at once.
    void WriteRaw(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string dir;
    std::optional<engine::Engine> engine;
};

}  // namespace core_test
