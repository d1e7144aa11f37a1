/*
 * Drives the profile panel: the player's name and its editing, the flag, and the statistics. Awake
 * loads the saved name and country, and OnEnable then either shows the saved country's flag or
 * starts a routine that guesses one over the web. While the panel is open a second routine
 * rewrites its labels. The name and flag are static, and the leaderboard reads them from there for
 * the player's row. The run state holds the routine and request handles, along with the mark that
 * the country is settled.
 */
#include "presentation/profile/ProfileManager.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "ads/AdManager.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "presentation/PlayerStats.h"
#include "presentation/profile/Country.h"
#include "presentation/profile/ProfileAssets.h"
#include "rewards/BoostManager.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void ProfileManager::Awake() {
    // Both values must be loaded here, because OnEnable decides from playerCountry whether a guess
    // is needed.
    playerName = SaveManager::LoadIfExists(SaveManager::PLAYER_NAME, defaultPlayerName);
    playerCountry = SaveManager::LoadIfExists(SaveManager::PLAYER_COUNTRY, std::string());
    // The name is shown and typed as it is: markup a player types stays text.
    if (playerNameText) playerNameText->richText = false;
    if (nameInputField) {
        nameInputField->SetTextWithoutNotify(playerName);
        nameInputField->onValueChanged.AddListener(
            this, [](const std::string& text) { playerName = text; });
    }
}

// Once countryAsked is set, enabling the component again does nothing. A saved country without a
// matching sprite also counts as settled, but leaves the flag as it was.
void ProfileManager::OnEnable() {
    if (run.countryAsked) return;
    if (!playerCountry.empty()) {
        run.countryAsked = true;
        if (HasFlag(playerCountry)) ShowFlag(playerCountry);
        return;
    }
    run.detection = StartCoroutine(DetectCountry());
}

void ProfileManager::OnDisable() {
    // The routines stop with the component; an unanswered guess is asked
    // again when it is enabled next.
    if (run.countryRequest) run.countryRequest.Abort();
    run.countryRequest = {};
    run.detection = {};
    run.refresh = {};
}

engine::Routine ProfileManager::DetectCountry() {
    // Without an address no request is made; the fallback flag settles the question for this run.
    if (geolocationAddress.empty()) {
        run.countryAsked = true;
        ShowFlag(FlagList::FallbackFlag);
        co_return;
    }
    // Counts this guess while its frame lives, however the routine ends.
    struct InFlight {
        InFlight() { ++detectionsInFlight; }
        ~InFlight() { --detectionsInFlight; }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
    } inFlight;

    // Trailing slashes are removed so that exactly one stands before "json", whether or not the
    // configured root ends in one.
    std::string url = geolocationAddress;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The answer outlives this routine when the component goes first.
    auto answer = std::make_shared<std::optional<engine::WebResponse>>();
    run.countryRequest = engine::WebRequest::Get(url + "/json").Send(
        [answer](engine::WebResponse response) { *answer = std::move(response); });
    const double deadline = engine::Time::time + CountryRequestSeconds;
    // A plain frame loop: no capturing temporary lives across the suspension.
    while (!answer->has_value() && engine::Time::time < deadline) co_await engine::NextFrame();

    // Set only after the wait, so a timeout, a failed answer and a good one all count as asked,
    // while a routine stopped during the wait leaves the mark unset.
    run.countryAsked = true;
    if (!answer->has_value()) {
        run.countryRequest.Abort();
        ShowFlag(FlagList::FallbackFlag);
    } else {
        ShowFlag(FlagForAnswer(**answer));
    }
    run.countryRequest = {};
    // playerCountry stays empty: the next start asks again.
}

// An answer of "United Kingdom" becomes "United-Kingdom" and is used if the sprite list holds it.
// A failed request, an unreadable body or an unlisted country gives the fallback.
std::string ProfileManager::FlagForAnswer(const engine::WebResponse& answer) const {
    if (!answer.IsSuccess()) return FlagList::FallbackFlag;
    std::optional<Country> country = Country::Parse(answer.body);
    if (!country) return FlagList::FallbackFlag;
    std::string name = country->country;
    std::replace(name.begin(), name.end(), ' ', '-');
    return HasFlag(name) ? name : FlagList::FallbackFlag;
}

bool ProfileManager::HasFlag(const std::string& name) const {
    return std::find(flagSprites.begin(), flagSprites.end(), name) != flagSprites.end();
}

// The static flag is set even when there is no image here, since the leaderboard takes the
// player's flag from it.
void ProfileManager::ShowFlag(const std::string& name) {
    if (flagImage) flagImage->sprite = name;
    flag = name;
}

void ProfileManager::OpenProfilePanel() {
    SetActive(profilePanel, true);
    // Stopped before it is started again, so reopening an open panel does not leave two refresh
    // loops running.
    StopCoroutine(run.refresh);
    run.refresh = StartCoroutine(SetValuesAutomatic());
    Tracker::I()->Track("profile_panel_opened");
    AdManager::I()->ShowInterstitialIfCan();
    BoostManager::onOtherUIOpen.Invoke();
}

// The flag chooser closes along with the panel, and the label refresh stops because nothing shows
// its results.
void ProfileManager::CloseProfilePanel() {
    SetActive(profilePanel, false);
    SetActive(flagChoosePanel, false);
    StopCoroutine(run.refresh);
    BoostManager::onOtherUIClose.Invoke();
}

void ProfileManager::OpenLeaderboardPanel() {
    SetActive(leaderBoardPanel, true);
    SetActive(profilePanel, false);
    SetActive(flagChoosePanel, false);
    Tracker::I()->Track("leaderboard_opened");
    AdManager::I()->ShowInterstitialIfCan();
    BoostManager::onOtherUIOpen.Invoke();
    engine::GameObject* rivals = MapTransition::RivalPlatformsGroup();
    // The rivals are enabled only if their group exists and is still off, so opening the
    // leaderboard again does not repeat it.
    if (rivals && !rivals->ActiveSelf()) MapTransition::EnableRivalPlatforms();
}

void ProfileManager::OpenFlagChoosePanel() {
    // Works as a toggle: a second click on the same button hides the chooser.
    if (flagChoosePanel) flagChoosePanel->SetActive(!flagChoosePanel->ActiveSelf());
    Tracker::I()->Track("profile_panel_flag_opened");
}

void ProfileManager::CloseFlagChoosePanel() {
    SetActive(flagChoosePanel, false);
}

// Takes the name as given, without checking it against the sprite list, and marks the country as
// settled so that a later enable starts no guess.
void ProfileManager::SetPlayerCountry(const std::string& country) {
    playerCountry = country;
    run.countryAsked = true;
    ShowFlag(country);
    SetActive(flagChoosePanel, false);
}

// Fills the labels before each wait, so a newly opened panel does not show old values for a
// second.
engine::Routine ProfileManager::SetValuesAutomatic() {
    while (true) {
        SetValues();
        co_await engine::WaitForSeconds(1.0);
    }
}

// A missing wallet or stats object leaves its labels with their last text.
void ProfileManager::SetValues() {
    SetText(playerNameText, playerName);
    if (const Score* wallet = Score::I())
        SetText(lifeTimeProfitValueText, std::to_string(wallet->lifetimeScore));
    if (const PlayerStats* stats = playerStats.Get()) {
        SetText(totalTablesValueText, std::to_string(stats->tableCount));
        SetText(restaurantNumberValueText, std::to_string(stats->platformCount));
        SetText(waitersValueText, std::to_string(stats->waiterCount));
        SetText(foodServeValueText, std::to_string(stats->foodServeCount));
        SetText(idleMachinesValueText, std::to_string(stats->idleMachineCount));
    }
}

void ProfileManager::EditNameButtonClick() {
    Tracker::I()->Track("profile_panel_name_edit_clicked");
    SetEditing(!isEditingName);
}

// Swaps two views: the input field shows while editing, and the label's parent shows otherwise, so
// whatever shares that parent hides with the label.
void ProfileManager::SetEditing(bool editing) {
    isEditingName = editing;
    if (editNameButton)
        if (auto* image = editNameButton->GetComponent<engine::Image>())
            image->sprite = editing ? editNameConfirmSprite : editNameEditSprite;
    if (nameInputField) nameInputField->gameObject->SetActive(editing);
    if (playerNameText && playerNameText->transform->Parent())
        playerNameText->transform->Parent()->gameObject->SetActive(!editing);
    if (editing || !nameInputField) return;
    // Reached only when editing ends. The field's text becomes the name, and the label is updated
    // at once instead of at the next refresh.
    playerName = nameInputField->Text();
    SetText(playerNameText, playerName);
}
