#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class PlayerStats;

// The player's name, flag and statistics page, the flag choice and the way
// to the leaderboard. Sits on an object active from the scene's start (not
// on its hidden panel), so the saved name is read before the first full save
// writes the static back. Every scene value may be absent and is then skipped.
class ProfileManager : public engine::Component {
public:
    // Process-wide, as the save manager, the leaderboard and the map labels
    // read them; tests set them back themselves.
    // Saved by every full save under "playerName" and "playerCountry"; the
    // country is a flag name and stays empty until the player picks a flag.
    static inline std::string playerName;
    static inline std::string playerCountry;
    // The sprite name of the flag shown for the player.
    static inline std::string flag;
    // The player's 0-based row on the leaderboard.
    static inline int leaderboardRow = 0;

    // Game-time seconds the country guess waits for the service.
    static constexpr double CountryRequestSeconds = 10.0;

    std::string defaultPlayerName = "Player";
    // The geolocation service's root (its answer lives under "/json"); empty
    // asks nothing and shows the fallback flag.
    std::string geolocationAddress;

    engine::Ref<engine::InputField> nameInputField;
    engine::Ref<engine::Text> playerNameText;
    // Its image shows the confirm sprite while the name is being edited.
    engine::Ref<engine::Button> editNameButton;
    std::string editNameConfirmSprite = "edit_name_confirm";
    std::string editNameEditSprite = "edit_name";
    // Sprite names, each a country with "-" for spaces; holds "United-States".
    std::vector<std::string> flagSprites;
    engine::Ref<engine::Image> flagImage;
    engine::Ref<engine::GameObject> profilePanel;
    engine::Ref<engine::GameObject> flagChoosePanel;
    engine::Ref<engine::GameObject> leaderBoardPanel;
    engine::Ref<PlayerStats> playerStats;
    engine::Ref<engine::Text> lifeTimeProfitValueText;
    engine::Ref<engine::Text> restaurantNumberValueText;
    engine::Ref<engine::Text> totalTablesValueText;
    engine::Ref<engine::Text> waitersValueText;
    engine::Ref<engine::Text> foodServeValueText;
    engine::Ref<engine::Text> idleMachinesValueText;
    bool isEditingName = false;

    // Scene-bound handlers.
    void OpenProfilePanel();
    void CloseProfilePanel();
    void OpenLeaderboardPanel();
    void OpenFlagChoosePanel();
    void CloseFlagChoosePanel();
    void EditNameButtonClick();
    // The player picked a flag: it is kept and the guessing stops.
    void SetPlayerCountry(const std::string& country);

    // The statistics texts from the wallet and the counters.
    void SetValues();

    // True while a country guess waits for its answer (the headless runner
    // lets it arrive in real time).
    static bool IsDetectingCountry() { return detectionsInFlight > 0; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DetectCountry();
    engine::Routine SetValuesAutomatic();
    // The flag of the service's answer: its country with "-" for spaces when
    // the list has it, else the fallback.
    std::string FlagForAnswer(const engine::WebResponse& answer) const;
    bool HasFlag(const std::string& name) const;
    void ShowFlag(const std::string& name);
    void SetEditing(bool editing);

    static inline int detectionsInFlight = 0;

    // What runs now; a copy of the component starts with none of it.
    struct RunState {
        bool countryAsked = false;
        engine::RoutineHandle refresh;
        engine::RoutineHandle detection;
        engine::WebRequestHandle countryRequest;

        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState run;
};
