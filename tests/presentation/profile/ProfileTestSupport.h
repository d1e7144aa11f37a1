/*
 * Builds a player profile scene for tests and keeps its static state from leaking between them.
 * The fixture wipes the profile, boost and map statics on both sides of a test, while the scene
 * struct creates the managers, panels and widgets and wires them into the manager in one
 * constructor. A test makes the scene in its body, after the fixture's set-up, then runs frames
 * until any country guess has finished. Results are read from the widgets, the statics or the list
 * of sent analytics events.
 */
#pragma once

#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/MainThread.h"
#include "platform/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/profile/ProfileManager.h"
#include "rewards/BoostManager.h"
#include "sdk/Tarvelon.h"

namespace profile_test {

// Every scene below gets this list as its flag sprites, so a test can rely on these six names and
// on their order.
inline const std::vector<std::string> kFlags = {"United-States", "Germany", "France",
                                                "United-Kingdom", "Japan", "Brazil"};

// The profile's statics and the boost hub's panel events put back around each test.
class ProfileTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetStatics();
    }
    // The base goes first, so anything its teardown still writes to the statics is wiped as well.
    void TearDown() override {
        CoreTest::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        ProfileManager::flag.clear();
        ProfileManager::leaderboardRow = 0;
        BoostManager::ResetStatics();
        MapTransition::isMapOn = false;
        // Listeners outlive the objects they captured, so one left here would be called by the
        // next test's map.
        MapTransition::onMapOpened.Clear();
    }

    // The analytics event names sent so far, in order.
    static std::vector<std::string> Tracked() {
        // Keeps repeats and drops everything but the type, so a test can check order and count but
        // not an event's contents.
        std::vector<std::string> names;
        for (const auto& report : Tarvelon::Reports()) names.push_back(report.type);
        return names;
    }

    // Steps frames until no country guess waits, letting a loopback answer
    // arrive in real time; false when it never ends.
    bool FinishCountryGuess(int maxFrames = 600) {
        // The cap of 600 frames is ten seconds of game time at 60 frames a second.
        for (int i = 0; i < maxFrames && ProfileManager::IsDetectingCountry(); ++i) {
            // Waits only when nothing is queued. Without the pause the frames could run out in far
            // less real time than an answer needs to arrive.
            if (engine::MainThread::Pending() == 0) engine::MainThread::WaitForWork(0.05);
            engine->Step(1.0f / 60.0f);
        }
        // Asked again after the loop, because the guess may have ended in the very last frame.
        return !ProfileManager::IsDetectingCountry();
    }
};

// A profile as a scene holds it: the manager on an active object, its
// panels hidden, every scene value wired.
struct ProfileScene {
    // These pointers own nothing: the struct has no destructor, and they are good only while the
    // engine keeps the objects.
    ProfileManager* profile = nullptr;
    PlayerStats* stats = nullptr;
    engine::GameObject* profilePanel = nullptr;
    engine::GameObject* flagPanel = nullptr;
    engine::GameObject* leaderboardPanel = nullptr;
    engine::GameObject* nameContainer = nullptr;
    engine::Text* nameText = nullptr;
    engine::InputField* field = nullptr;
    engine::Button* editButton = nullptr;
    engine::Image* flagImage = nullptr;
    // Slots follow the wiring at the end of the constructor: profit, restaurants, tables, waiters,
    // food served, idle machines.
    engine::Text* values[6] = {};

    // `address` is the geolocation service's root ("" for none).
    explicit ProfileScene(const std::string& address) {
        // Lives until the closing brace, so creating, hiding and wiring all happen inside one
        // build scope.
        engine::Engine::BuildScope scope;
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        stats = managers->AddComponent<PlayerStats>();
        profile = managers->AddComponent<ProfileManager>();
        profile->defaultPlayerName = "Chef";
        profile->geolocationAddress = address;
        profile->flagSprites = kFlags;
        profile->playerStats = stats;

        profilePanel = engine::GameObject::Create("ProfilePanel");
        nameContainer = engine::GameObject::Create("NameContainer", profilePanel->transform);
        nameText = engine::GameObject::Create("Name", nameContainer->transform)
                       ->AddComponent<engine::Text>();
        field = engine::GameObject::Create("NameField", profilePanel->transform)
                    ->AddComponent<engine::InputField>();
        // Hidden by itself, not just through its panel, so showing the panel does not bring up the
        // field. The name sits in a separate container and can be swapped with it.
        field->gameObject->SetActive(false);
        engine::GameObject* edit = engine::GameObject::Create("EditName", profilePanel->transform);
        edit->AddComponent<engine::Image>();
        editButton = edit->AddComponent<engine::Button>();
        flagImage = engine::GameObject::Create("Flag", profilePanel->transform)
                        ->AddComponent<engine::Image>();
        for (auto& value : values)
            value = engine::GameObject::Create("Value", profilePanel->transform)
                        ->AddComponent<engine::Text>();
        flagPanel = engine::GameObject::Create("FlagPanel");
        leaderboardPanel = engine::GameObject::Create("LeaderboardPanel");
        for (engine::GameObject* panel : {profilePanel, flagPanel, leaderboardPanel})
            panel->SetActive(false);

        profile->profilePanel = profilePanel;
        profile->flagChoosePanel = flagPanel;
        profile->leaderBoardPanel = leaderboardPanel;
        profile->playerNameText = nameText;
        profile->nameInputField = field;
        profile->editNameButton = editButton;
        profile->flagImage = flagImage;
        profile->lifeTimeProfitValueText = values[0];
        profile->restaurantNumberValueText = values[1];
        profile->totalTablesValueText = values[2];
        profile->waitersValueText = values[3];
        profile->foodServeValueText = values[4];
        profile->idleMachinesValueText = values[5];
    }
};

}  // namespace profile_test
