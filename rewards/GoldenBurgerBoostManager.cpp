/*
 * Runs a timed boost, kept per land, that turns food and customer orders to gold. Panel, on-screen
 * button and fortune wheel starts meet in StartBoost, which sets or extends the land's time and
 * tells foods and customers through static events. CheckUIBoostConditions then ticks once a
 * second: it lowers the times, ends boosts that ran out and moves the button between offered,
 * running and hidden. EndBoost undoes the gold, shows the earnings and, on the player's current
 * land, brings back the foods parked at the start. The maps keyed by land and the list of gold
 * lands are the shared state.
 */
#include "rewards/GoldenBurgerBoostManager.h"

#include <algorithm>

#include "ads/AdRemoteConfig.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/carrying/Server.h"
#include "core/service/CustomerStates.h"
#include "growth/MapTransition.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/SaveFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/FoodMaterialChangeToGold.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"

namespace {

// Key of the saved flag that the score threshold was reached once. With a changed string the old
// flag is not found, and the threshold step in CheckUIBoostConditions runs again.
constexpr const char* kScoreConditionKey = "GoldenBoostScoreCondition";
constexpr const char* kCaption = "Gold Rush";
constexpr PickupArrival kGoldenArrival{1.5f, 1.0f, 0.7f};
constexpr float kLandSwitchDropDepth = 50.0f;

// Switches the whole object the component sits on, not just the component. An empty reference is
// skipped, so optional scene links need no check at the call.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (component) component->gameObject->SetActive(shown);
}

bool Contains(const std::vector<LandType>& lands, LandType land) {
    return std::find(lands.begin(), lands.end(), land) != lands.end();
}

int LifetimeScore() {
    return Score::I()->lifetimeScore;
}

}  // namespace

// Statics outlive a single manager, so flags, lands and listeners are put back here. Since the
// events are cleared too, this has to run before listeners subscribe; later it would cut them off.
// The multiplier of 2 stands only until Awake copies the scene value over it, which
// InitRemoteConfig may replace in turn.
void GoldenBurgerBoostManager::ResetStatics() {
    isBurgerGold = isBBQGold = isWineGold = false;
    goldenBurgerActiveLands.clear();
    goldenBurgerBoostMultiplier = 2;
    boostsStarted = 0;
    onGoldenBurgerPickUpByPlayer.Clear();
    onGoldenBurgerPickUpByWaiter.Clear();
    onGoldenBurgerMoneyGet.Clear();
    onFoodServed.Clear();
    onCustomerOrderStateStarted.Clear();
    onGoldenBurgerActivatedForCustomers.Clear();
    onGoldenBurgerActive.Clear();
    onGolderBurgerActivatedForSound.Clear();
    onGoldenBurgerDeactive.Clear();
}

// Gives every playable land an entry in each map. The rest of the class relies on this: a land
// without an entry is one without this boost, and the contains() checks turn it away before
// operator[] could add an entry for it.
GoldenBurgerBoostManager::GoldenBurgerBoostManager() {
    for (LandType land : PlayableLands) {
        totalGainedMoneyDict[land] = 0;
        uiBoosterExpires[land] = 0.0f;
        uiBoosterCountdowns[land] = 0.0f;
        uiBoosterStates[land] = UIBoostState::OnScreenInactive;
        landBoostDurations[land] = 0.0f;
    }
}

void GoldenBurgerBoostManager::Awake() {
    goldenBurgerBoostMultiplier = goldenBurgerMoneyMultiplier;
    isBurgerGold = isBBQGold = isWineGold = false;
    goldenBurgerActiveLands.clear();
    CheckFirstBoostButtonActive();
    // OnDestroy unsubscribes by a running index in exactly this order, so a subscription added or
    // moved here needs the same change there, or a handle goes to the wrong event.
    handles = {
        BoostManager::onBoostActivated.Subscribe(
            this, [this](const BoostSettings& b) { ActivateGoldenBurgerBoost(b); }),
        BoostManager::onBoostSpawn.Subscribe(
            this, [this](engine::GameObject* c, BoostStyle s) { SpawnGoldenBurger(c, s); }),
        onGoldenBurgerPickUpByPlayer.Subscribe(
            this,
            [this](engine::GameObject* pickup, engine::Transform* player) {
                PlayerGoldenBurgerPickedUp(pickup, player);
            }),
        v2::Player::onPlayerPickedUpFood.Subscribe(
            this, [this](const std::string&) { RegildGoldLands(); }),
        onGoldenBurgerPickUpByWaiter.Subscribe(this, [this] { RegildGoldLands(); }),
        BoostManager::onOtherUIOpen.Subscribe(this, [this] { OtherPanelsOpened(); }),
        BoostManager::onOtherUIClose.Subscribe(this, [this] { OtherPanelsClosed(); }),
        SpeedBoostManager::onSpeedBoostActivated.Subscribe(this, [this] { BoostCombo(); }),
        MagnetBoostManager::onMagnetBoostActivated.Subscribe(this, [this] { BoostCombo(); }),
        MapTransition::onLandSwitched.Subscribe(
            this, [this](LandType land) { CheckCurrentBoostLandWhenLandSwitch(land); }),
        v2::customer::OrderState::onGoldenBurgerBoostFinished.Subscribe(
            this, [this](engine::GameObject* sprite) { OrderSpriteChildRemover(sprite); }),
        WheelOfFortuneManager::onGoldenBurgerBoostClaimed.Subscribe(
            this, [this] { ActivateFromFortuneWheel(); }),
        onFoodServed.Subscribe(this, [this] { SpawnOneGoldenFood(); }),
        onGoldenBurgerMoneyGet.Subscribe(
            this, [this](LandType land, int value) { OnGoldenMoneyCollected(land, value); }),
        onCustomerOrderStateStarted.Subscribe(this,
                                              [this](engine::GameObject* sprite, LandType land) {
                                                  OnCustomerOrderStateStarted(sprite, land);
                                              }),
    };
}

void GoldenBurgerBoostManager::OnDestroy() {
    std::size_t i = 0;
    BoostManager::onBoostActivated.Unsubscribe(handles[i++]);
    BoostManager::onBoostSpawn.Unsubscribe(handles[i++]);
    onGoldenBurgerPickUpByPlayer.Unsubscribe(handles[i++]);
    v2::Player::onPlayerPickedUpFood.Unsubscribe(handles[i++]);
    onGoldenBurgerPickUpByWaiter.Unsubscribe(handles[i++]);
    BoostManager::onOtherUIOpen.Unsubscribe(handles[i++]);
    BoostManager::onOtherUIClose.Unsubscribe(handles[i++]);
    SpeedBoostManager::onSpeedBoostActivated.Unsubscribe(handles[i++]);
    MagnetBoostManager::onMagnetBoostActivated.Unsubscribe(handles[i++]);
    MapTransition::onLandSwitched.Unsubscribe(handles[i++]);
    v2::customer::OrderState::onGoldenBurgerBoostFinished.Unsubscribe(handles[i++]);
    WheelOfFortuneManager::onGoldenBurgerBoostClaimed.Unsubscribe(handles[i++]);
    onFoodServed.Unsubscribe(handles[i++]);
    onGoldenBurgerMoneyGet.Unsubscribe(handles[i++]);
    onCustomerOrderStateStarted.Unsubscribe(handles[i++]);
}

void GoldenBurgerBoostManager::Start() {
    InitRemoteConfig();
    PulsePictures();
    // Comes after InitRemoteConfig, which may change the on-screen time, and before ShowUIBoost,
    // which shows no button for a land with neither offer time nor boost time left.
    for (LandType land : PlayableLands)
        uiBoosterExpires[land] = static_cast<float>(onScreenBoostOnScreenTime);
    uiBoosterStates[LandType::BurgerLand] = UIBoostState::OnScreenInactive;
    ShowUIBoost(UIBoostState::OnScreenInactive, LandType::BurgerLand);
    StartCoroutine(CheckUIBoostConditions());
}

void GoldenBurgerBoostManager::InitRemoteConfig() {
    const std::optional<UIBoosters> remote = AdRemoteConfig::I()->GetUIBoostersConfig();
    if (!remote) return;
    // A missing field reads 0, and gold customers would then pay nothing.
    if (remote->incomeBoostMultiplier > 0)
        goldenBurgerBoostMultiplier = remote->incomeBoostMultiplier;
    // The same for the lengths: 0 would give a watched advert a boost of one tick.
    if (remote->incomeBoostDuration > 0)
        goldenBurgerBoostTime = static_cast<float>(remote->incomeBoostDuration);
    if (remote->incomeBoostDurationForUI > 0)
        goldenBurgerBoostTimeForUI = static_cast<float>(remote->incomeBoostDurationForUI);
    // These three are taken as they come, zero included. A cooldown of 0 brings a hidden offer
    // back on the next tick, and a minimum score of 0 is met by a new player.
    onScreenBoostOnScreenTime = remote->incomeBoostExpireTime;
    onScreenBoostAppearAgainTime = remote->incomeBoostCooldown;
    uiButtonConditionScore = remote->incomeBoostMinLifetimeScore;
}

bool GoldenBurgerBoostManager::FirstUseSpent() const {
    return SaveManager::I()->LoadFirstBoost(BoostStyle::GoldenBurger);
}

// Looks up with find so that asking about a land without this boost gives 0 and adds no map entry.
float GoldenBurgerBoostManager::BoostTimeLeft(LandType land) const {
    auto it = landBoostDurations.find(land);
    return it == landBoostDurations.end() ? 0.0f : it->second;
}

// A land without an entry reads as NotOnScreen, which RefreshButtonEnabled treats as a button that
// may be pressed.
UIBoostState GoldenBurgerBoostManager::StateOf(LandType land) const {
    auto it = uiBoosterStates.find(land);
    return it == uiBoosterStates.end() ? UIBoostState::NotOnScreen : it->second;
}

// ---- Starts ----

void GoldenBurgerBoostManager::ActivateGoldenBurgerBoost(const BoostSettings& b) {
    // The event is shared by all boost styles; only the one set in this manager's own settings
    // starts gold.
    if (b.style != boostSettings.style) return;
    StartBoost(StartPath::Panel);
}

void GoldenBurgerBoostManager::ActivateFromOnScreenButton() {
    StartBoost(StartPath::Button);
}

void GoldenBurgerBoostManager::ActivateFromFortuneWheel() {
    StartBoost(StartPath::Wheel);
}

// Common start for all three paths, always for the land the player is on now. The path decides the
// tracking name, whether a panel pickup is told to go, how the time is set and when the tray is
// filled.
void GoldenBurgerBoostManager::StartBoost(StartPath path) {
    const LandType land = MapTransition::currentLand;
    if (!landBoostDurations.contains(land)) {
        engine::Log::Warning("GoldenBurgerBoostManager: no golden-food boost on " + EnumName(land));
        return;
    }
    ++boostsStarted;
    onGolderBurgerActivatedForSound.Invoke();
    if (path == StartPath::Panel) BoostManager::onBoostClaimedForDestroy.Invoke();
    // Read before SaveFirstBoost further down marks the first use as spent; read after it, this
    // would be false on every start and the first-use length would never apply.
    const bool first = !FirstUseSpent();
    if (path == StartPath::Panel)
        Tracker::I()->Track(first ? "golden_boost_first_time_activated"
                                  : "income_booster_collectible_collected");

    // A land stays in the list until EndBoost, one tick after its time reached 0. A start within
    // that second finds it still there, and the check keeps it from being listed twice.
    if (!Contains(goldenBurgerActiveLands, land)) goldenBurgerActiveLands.push_back(land);
    onGoldenBurgerActivatedForCustomers.Invoke(goldenFood.Get(), backgroundSprite);
    if (path == StartPath::Button)
        Tracker::I()->Track(first ? "golden_boost_first_time_activated"
                                  : "UIGoldenBoostRewardedButton_clicked");

    // Whether the land's boost runs is its time left: the button state stays
    // OnScreenActive after a boost that ended below the lifetime threshold.
    bool fillTray = false;
    // With 12 seconds left and a boost time of 30, a panel or wheel start adds up to 42. The
    // button sets the time afresh whatever is left; ShowUIBoost disables it while its state is
    // OnScreenActive.
    if (path == StartPath::Button || BoostTimeLeft(land) <= 0.0f) {
        ResetLandBoostDuration(land, first, path == StartPath::Button);
        ShowUIBoost(UIBoostState::OnScreenActive, land);
        fillTray = true;
    } else {
        AddToLandBoostDuration(land, false, first);
        BoostComboAddTextAnimation(static_cast<int>(goldenBurgerBoostTime));
    }
    // The button start fills the tray only once the land is gold.
    if (fillTray && path != StartPath::Button) SpawnNewGoldenFoods();

    SaveManager::I()->SaveFirstBoost(BoostStyle::GoldenBurger);
    // Set before the event goes out, so listeners that read the flag already find the land gold.
    SetGoldFlag(land, true);
    onGoldenBurgerActive.Invoke(land, goldMaterial, goldParticle.Get());
    PulseLabel();
    if (fillTray && path == StartPath::Button) SpawnNewGoldenFoods();
    // Needs the first use saved above: only then does the first-use button go away.
    CheckFirstBoostButtonActive();
    // Slides the button in without the score check, so a boost from a pickup or the wheel shows
    // its remaining time even below the threshold.
    AppearOnScreen();
}

void GoldenBurgerBoostManager::ResetLandBoostDuration(LandType land, bool isFirstBoost,
                                                      bool fromUIButton) {
    // The first use wins over the path: even a start from the button gets FirstUseSeconds then.
    // Afterwards the button has its own length, and panel and wheel share the other.
    landBoostDurations[land] = isFirstBoost   ? FirstUseSeconds
                               : fromUIButton ? goldenBurgerBoostTimeForUI
                                              : goldenBurgerBoostTime;
}

// Lengthens a boost and leaves the button state alone. The first use adds FirstUseSeconds and
// ignores isCombo; otherwise a combo adds ComboSeconds and a new start the full boost time.
void GoldenBurgerBoostManager::AddToLandBoostDuration(LandType land, bool isCombo,
                                                      bool isFirstBoost) {
    if (isFirstBoost) {
        landBoostDurations[land] += FirstUseSeconds;
        return;
    }
    landBoostDurations[land] += isCombo ? ComboSeconds : goldenBurgerBoostTime;
    RefreshButtonEnabled(land);
}

// Only these three lands have a flag; for any other land the call changes nothing.
void GoldenBurgerBoostManager::SetGoldFlag(LandType land, bool gold) {
    switch (land) {
        case LandType::BurgerLand:
            isBurgerGold = gold;
            break;
        case LandType::BBQLand:
            isBBQGold = gold;
            break;
        case LandType::WineLand:
            isWineGold = gold;
            break;
        default:
            break;
    }
}

void GoldenBurgerBoostManager::PulseLabel() {
    // The pulse loops without end, so the old one has to stop before another starts on the same
    // label. It may stop halfway through a swing, which is why the scale goes back to one below.
    playerTextPopupAnim.Kill();
    if (!totalGainedMoneyText) return;
    engine::Transform* t = totalGainedMoneyText->transform;
    t->SetLocalScale(engine::Vector3::one());
    playerTextPopupAnim = engine::Sequence::Create()
                              .Append(engine::Tween::Scale(t, 1.2f, 0.5f))
                              .Append(engine::Tween::Scale(t, 1.0f, 0.5f))
                              .SetLoops(-1, engine::LoopType::Restart)
                              .SetTarget(t);
}

// ---- The tray ----

void GoldenBurgerBoostManager::SpawnNewGoldenFoods() {
    Server* server = playerServer.Get();
    if (!server) return;
    // Foods still parked from an earlier fill stay the ones to come back;
    // parking the golden foods over them would lose them.
    std::erase_if(oldFoodsOnTrayList, [](const auto& food) { return !food; });
    // The list is empty when no fill is outstanding, and then the tray's present foods are taken
    // as the ones to return. Otherwise the tray holds foods of the running fill, which are cleared
    // away and not kept.
    if (oldFoodsOnTrayList.empty())
        oldFoodsOnTrayList = server->GetFoodOnTrayListForGoldenFood();
    else
        server->ClearAllFoodOnTray();
    StartRefill(NewGoldenFoodSpawner(spawnedGoldenFoodCount));
}

void GoldenBurgerBoostManager::StartRefill(engine::Routine routine) {
    // Only one refill runs at a time. Two at once would each add their full count to the same
    // tray.
    StopCoroutine(refill);
    refill = StartCoroutine(std::move(routine));
}

engine::Routine GoldenBurgerBoostManager::NewGoldenFoodSpawner(int foodCount) {
    for (int i = 0; i < foodCount; ++i) {
        // Looked up again for every food, because a frame passes between two of them and the
        // server, its tray or the prefab may be gone by then. The routine then ends with the tray
        // partly filled.
        Server* server = playerServer.Get();
        if (!server || !server->tray || !goldenFood) co_return;
        engine::Transform* tray = server->tray->transform;
        const engine::Vector3 above =
            (playerTransform ? playerTransform->Position() : server->transform->Position()) +
            engine::Vector3::up() * 2.0f;
        engine::GameObject* food = engine::Instantiate(
            goldenFood.Get(), above, engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        if (!food) co_return;
        food->transform->SetParent(tray);
        // Foods already marked for destruction may still be in the list and must not raise the
        // stack: with five listed and two of them going, the new food takes the height for three.
        const int carried = static_cast<int>(
            std::count_if(server->foodOnTray.begin(), server->foodOnTray.end(),
                          [](const auto& f) { return f && !f->IsDestroyRequested(); }));
        engine::Vector3 at = tray->Position();
        at.y = server->StackHeight(carried);
        food->transform->SetPosition(at);
        engine::Vector3 local = food->transform->LocalPosition();
        // The stack height was set in world space; reading it back as a local position turns it
        // into the tray's z. Zeroing x and y then centres the food on the tray while keeping that
        // height.
        food->transform->SetLocalPosition({0.0f, 0.0f, local.z});
        // Taken after SetParent, so the pop swells to 1.3 times the scale the food has under the
        // tray and settles back on exactly that.
        const engine::Vector3 size = food->transform->LocalScale();
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(food->transform, size * 1.3f, 0.2f))
            .Append(engine::Tween::Scale(food->transform, size, 0.1f))
            .SetTarget(food->transform);
        server->AddFoodOnTray(food);
        co_await engine::NextFrame();
    }
}

engine::Routine GoldenBurgerBoostManager::RefillAfterLandSwitch(int foodCount) {
    // The switch empties the tray in the same event; fill the new land's tray after it.
    co_await engine::NextFrame();
    co_await NewGoldenFoodSpawner(foodCount);
}

void GoldenBurgerBoostManager::SpawnOneGoldenFood() {
    // Replaces a served food while the current land is gold. It is started on its own and not
    // through StartRefill, which would cut off a fill still in progress.
    if (BoostTimeLeft(MapTransition::currentLand) > 0.0f) StartCoroutine(NewGoldenFoodSpawner(1));
}

void GoldenBurgerBoostManager::ReturnOldFoods() {
    Server* server = playerServer.Get();
    // The list is emptied before anything is put back, so the next boost starts with nothing
    // parked and takes the tray as it is then.
    std::vector<engine::Ref<engine::GameObject>> parked = std::move(oldFoodsOnTrayList);
    oldFoodsOnTrayList.clear();
    if (!server || !server->tray) {
        // With no tray to return to, the parked foods are destroyed, as nothing would refer to
        // them any more.
        for (const auto& food : parked)
            if (food) engine::Destroy(food.Get());
        return;
    }
    engine::Transform* tray = server->tray->transform;
    for (const auto& ref : parked) {
        engine::GameObject* food = ref.Get();
        if (!food || food->IsDestroyRequested()) continue;
        engine::Vector3 at = tray->Position();
        // Measured anew for each food, so every one added to the tray lifts the place of the next.
        at.y = server->StackHeight(static_cast<int>(server->foodOnTray.size()));
        food->transform->SetPosition(at);
        food->transform->SetParent(tray);
        server->AddFoodOnTray(food);
    }
}

void GoldenBurgerBoostManager::DropOldFoods() {
    // Parked foods that will not come back: gone, not left under the floor.
    for (const auto& food : oldFoodsOnTrayList)
        if (food) engine::Destroy(food.Get());
    oldFoodsOnTrayList.clear();
}

void GoldenBurgerBoostManager::TrayBump() {
    Server* server = playerServer.Get();
    if (!server) return;
    // Each live food starts 0.04 seconds after the one before and moves for 0.12 seconds, which
    // gives a wave up the stack: the fourth starts at 0.12, just as the first comes to rest. Empty
    // entries add no delay.
    float delay = 0.0f;
    for (const auto& ref : server->foodOnTray) {
        engine::GameObject* food = ref.Get();
        if (!food) continue;
        engine::Transform* t = food->transform;
        const engine::Vector3 size = t->LocalScale();
        const float z = t->LocalPosition().z;
        engine::Sequence::Create()
            .AppendInterval(delay)
            .Append(engine::Tween::MoveLocalZ(t, z + 0.5f, 0.04f))
            .Join(engine::Tween::Scale(t, size * 1.5f, 0.04f))
            .Append(engine::Tween::MoveLocalZ(t, z, 0.08f))
            .Join(engine::Tween::Scale(t, size, 0.08f))
            .SetTarget(t);
        delay += 0.04f;
    }
}

// Sends the gold event again for each gold land, so that foods which appeared after the boost
// began turn gold as well. Foods already gold ignore the repeat, as FoodMaterialChangeToGold
// checks its particle flag and its materials.
void GoldenBurgerBoostManager::RegildGoldLands() {
    for (LandType land : PlayableLands)
        if (Contains(goldenBurgerActiveLands, land))
            onGoldenBurgerActive.Invoke(land, goldMaterial, goldParticle.Get());
}

// ---- The per-second routine ----

engine::Routine GoldenBurgerBoostManager::CheckUIBoostConditions() {
    // Without a saved flag this is false, so the step below that opens the offer runs once when
    // the score is reached, and is skipped in later sessions.
    isScoreConiditionTrue = SaveManager::LoadIfExists<bool>(kScoreConditionKey, false);
    co_await engine::WaitForSeconds(1.0);
    while (true) {
        // Stays outside the score check: boosts from pickups or the wheel must run out below the
        // threshold too. It comes before ShowCaption so that the caption shows the lowered time.
        TickBoosts();
        ShowCaption();
        if (LifetimeScore() >= uiButtonConditionScore) {
            if (!isScoreConiditionTrue) {
                engine::SaveFile().Save(kScoreConditionKey, true);
                isScoreConiditionTrue = true;
                uiBoosterStates[LandType::BurgerLand] = UIBoostState::OnScreenInactive;
                ShowUIBoost(UIBoostState::OnScreenInactive, LandType::BurgerLand);
            }
            for (LandType land : PlayableLands) {
                // Offer time runs on all lands, not only the current one, and starts over after 0:
                // with an on-screen time of 3 it reads 3, 2, 1, 0, 3. HandleUIRender below catches
                // the 0 for the current land and hides the button.
                float& offer = uiBoosterExpires[land];
                offer = offer > 0.0f ? offer - 1.0f : static_cast<float>(onScreenBoostOnScreenTime);
            }
            // Lowered before HandleUIRender, so a cooldown set there loses its first second on the
            // next tick. A cooldown of 3 set now is 0 three ticks later, and the offer returns in
            // that tick.
            for (LandType land : PlayableLands)
                if (uiBoosterCountdowns[land] > 0.0f) uiBoosterCountdowns[land] -= 1.0f;
            HandleUIRender(MapTransition::currentLand);
        }
        co_await engine::WaitForSeconds(1.0);
    }
}

// The tick that brings a time to 0 does not end the boost; the next one does. From 2 the time goes
// to 1, then 0, and the third tick calls EndBoost. Looping over PlayableLands lets EndBoost erase
// from the active list meanwhile.
void GoldenBurgerBoostManager::TickBoosts() {
    for (LandType land : PlayableLands) {
        if (landBoostDurations[land] > 0.0f)
            landBoostDurations[land] -= 1.0f;
        else if (Contains(goldenBurgerActiveLands, land))
            EndBoost(land);
    }
}

// The event restores foods whose own land matches. Foods on the tray are then restored directly,
// whatever land they belong to.
void GoldenBurgerBoostManager::EndBoost(LandType land) {
    onGoldenBurgerDeactive.Invoke(land);
    if (Server* server = playerServer.Get())
        for (const auto& ref : server->foodOnTray)
            if (ref)
                if (auto* gold = ref->GetComponent<FoodMaterialChangeToGold>())
                    gold->ChangeFoodOnTrayMaterialToNormal();
    SetGoldFlag(land, false);
    std::erase(goldenBurgerActiveLands, land);
    // Below the threshold HandleUIRender is not reached, so nothing else would slide the button
    // out after the boost.
    if (LifetimeScore() < uiButtonConditionScore) DisappearOnScreen();
    // The banner has to take the sum before the next line sets it to 0 for the land's next boost.
    AppearIncomeTextOnTop(totalGainedMoneyDict[land]);
    totalGainedMoneyDict[land] = 0;
    OnGoldenBoostFinished(land);
}

void GoldenBurgerBoostManager::OnGoldenBoostFinished(LandType land) {
    if (land != MapTransition::currentLand) {
        SetShown(totalGainedMoneyText, false);
        return;
    }
    // Stopped before the tray is cleared; a refill still running would drop another golden food on
    // the next frame. The old foods come back after the clearing, and TrayBump runs last so that
    // they take part in the wave.
    StopCoroutine(refill);
    if (Server* server = playerServer.Get()) server->ClearAllFoodOnTray();
    ReturnOldFoods();
    SetShown(totalGainedMoneyText, false);
    TrayBump();
}

void GoldenBurgerBoostManager::ShowCaption() {
    const float left = BoostTimeLeft(MapTransition::currentLand);
    const std::string caption = left > 0.0f ? BoostTimeText(left) : kCaption;
    if (onScreenButtonText) onScreenButtonText->text = caption;
    // The first-use button is written to only while its object is switched on; ShowCaption runs
    // again each second, so a button shown later gets its text soon after.
    if (onScreenButtonTextFirst && onScreenButtonFirst &&
        onScreenButtonFirst->gameObject->ActiveSelf())
        onScreenButtonTextFirst->text = caption;
}

// Makes at most one change of state per tick. A running button hides when the boost time is out,
// an offered one when the offer time is out, and a hidden one returns as an offer after its
// cooldown.
void GoldenBurgerBoostManager::HandleUIRender(LandType land) {
    if (!uiBoosterStates.contains(land)) return;
    switch (uiBoosterStates[land]) {
        case UIBoostState::OnScreenActive:
            if (landBoostDurations[land] <= 0.0f) HideUIBoost(land);
            break;
        case UIBoostState::OnScreenInactive:
            if (uiBoosterExpires[land] <= 0.0f) HideUIBoost(land);
            break;
        case UIBoostState::NotOnScreen:
            if (uiBoosterCountdowns[land] <= 0.0f) {
                // Refilled before the call, because the offer time may stand at 0 and ShowUIBoost
                // would then leave the button off the screen.
                uiBoosterExpires[land] = static_cast<float>(onScreenBoostOnScreenTime);
                ShowUIBoost(UIBoostState::OnScreenInactive, land);
            }
            break;
    }
}

// ---- The button ----

void GoldenBurgerBoostManager::ShowUIBoost(UIBoostState state, LandType land) {
    if (!uiBoosterStates.contains(land)) return;
    AppearOnScreenAccordingToLand(land);
    uiBoosterStates[land] = state;
    // AppearOnScreenAccordingToLand has refreshed the buttons under the old state; this second
    // call applies the new one, so OnScreenActive really disables them.
    RefreshButtonEnabled(land);
}

void GoldenBurgerBoostManager::HideUIBoost(LandType land) {
    if (!uiBoosterStates.contains(land)) return;
    // Starts the cooldown, which blocks AppearOnScreenAccordingToLand for this land until the
    // per-second routine has counted it down to 0.
    uiBoosterCountdowns[land] = static_cast<float>(onScreenBoostAppearAgainTime);
    uiBoosterStates[land] = UIBoostState::NotOnScreen;
    DisappearOnScreen();
}

// Slides the button in only if the land has offer or boost time left, is not in its cooldown and
// the lifetime score is high enough. The enabled state is refreshed before the last two checks, so
// it is right even when they refuse.
void GoldenBurgerBoostManager::AppearOnScreenAccordingToLand(LandType land) {
    if (!uiBoosterStates.contains(land)) return;
    if (!(uiBoosterExpires[land] > 0.0f) && !(landBoostDurations[land] > 0.0f)) return;
    RefreshButtonEnabled(land);
    if (uiBoosterCountdowns[land] > 0.0f) return;
    if (LifetimeScore() < uiButtonConditionScore) return;
    SetShown(onScreenButton, true);
    AppearOnScreen();
}

// The button can be pressed in every state but OnScreenActive. The advert icon needs that as well
// as a spent first use, so it stays hidden on the very first offer.
void GoldenBurgerBoostManager::RefreshButtonEnabled(LandType land) {
    const bool enabled = StateOf(land) != UIBoostState::OnScreenActive;
    if (onScreenButton) onScreenButton->SetEnabled(enabled);
    if (onScreenButtonFirst) onScreenButtonFirst->SetEnabled(enabled);
    if (innerAdIcon) innerAdIcon->SetActive(FirstUseSpent() && enabled);
}

void GoldenBurgerBoostManager::CheckFirstBoostButtonActive() {
    SetShown(onScreenButtonFirst, !FirstUseSpent());
}

void GoldenBurgerBoostManager::AppearOnScreen() {
    SlideBoostButtonIn(onScreenButtonRect.Get(), buttonSlide);
}

// Stops the slide in progress first, or an inward and an outward one would pull at the same rect.
// The object stays active and is only moved to ButtonHiddenX.
void GoldenBurgerBoostManager::DisappearOnScreen() {
    engine::RectTransform* rect = onScreenButtonRect.Get();
    if (!rect) return;
    buttonSlide.Kill();
    buttonSlide = engine::Sequence::Create()
                      .Append(engine::Tween::AnchorPosX(rect, ButtonHiddenX, 0.15f))
                      .SetTarget(rect);
}

void GoldenBurgerBoostManager::PulsePictures() {
    if (!onScreenBurgerImage) return;
    // Both pictures swing around the first one's x scale: at 0.5 they go to 0.6 and back, two
    // seconds a round. Without the first picture there is no base, so neither pulses.
    const float base = onScreenBurgerImage->transform->LocalScale().x;
    for (engine::RectTransform* image :
         {onScreenBurgerImage.Get(), onScreenBurgerImageFirst.Get()}) {
        if (!image) continue;
        engine::Transform* t = image->transform;
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(t, base * 1.2f, 1.0f))
            .Append(engine::Tween::Scale(t, base, 1.0f))
            .SetLoops(-1, engine::LoopType::Restart)
            .SetTarget(t);
    }
}

void GoldenBurgerBoostManager::OtherPanelsOpened() {
    DisappearOnScreen();
}

void GoldenBurgerBoostManager::OtherPanelsClosed() {
    const LandType land = MapTransition::currentLand;
    // Brings the button back after another panel only if the threshold was once reached and the
    // land has a boost running or an offer open. During a cooldown it stays away.
    if (isScoreConiditionTrue &&
        (BoostTimeLeft(land) > 0.0f || StateOf(land) == UIBoostState::OnScreenInactive))
        AppearOnScreen();
}

// ---- Land switch, money and banners ----

void GoldenBurgerBoostManager::CheckCurrentBoostLandWhenLandSwitch(LandType newLand) {
    if (!landBoostDurations.contains(newLand)) return;
    // The refill of the land being left stops with it.
    StopCoroutine(refill);
    // Time left comes before the button state, since a running boost is shown even during a
    // cooldown. A land that has no boost, no cooldown and a hidden button matches no branch; the
    // per-second routine offers it again.
    const bool running = landBoostDurations[newLand] > 0.0f;
    if (!running && uiBoosterCountdowns[newLand] > 0.0f) {
        DisappearOnScreen();
    } else if (!running && uiBoosterStates[newLand] == UIBoostState::OnScreenInactive) {
        SetShown(totalGainedMoneyText, false);
        AppearOnScreenAccordingToLand(newLand);
    } else if (running) {
        // Starts the routine directly and not through SpawnNewGoldenFoods, so nothing from the
        // tray of the land being left is parked.
        StartRefill(RefillAfterLandSwitch(spawnedGoldenFoodCount));
        SetShown(totalGainedMoneyText, true);
        AppearOnScreenAccordingToLand(newLand);
    }
    AddTotalGainedMoneyFromBoost(newLand, 0);
    DropOldFoods();
    RefreshButtonEnabled(newLand);
}

void GoldenBurgerBoostManager::OnGoldenMoneyCollected(LandType land, int value) {
    // Money from a golden order that is paid after its land's boost ended is not counted, as
    // EndBoost has already shown and reset the sum.
    if (Contains(goldenBurgerActiveLands, land)) AddTotalGainedMoneyFromBoost(land, value);
}

void GoldenBurgerBoostManager::AddTotalGainedMoneyFromBoost(LandType land, int value) {
    SetShown(totalGainedMoneyText, land == MapTransition::currentLand);
    int& total = totalGainedMoneyDict[MapTransition::currentLand];
    // Not a plain +, since overflow of a signed int is undefined in C++ and the sum grows with
    // every golden payment.
    total = engine::SaturatingAdd(total, value);
    if (totalGainedMoneyText) totalGainedMoneyText->text = "+" + std::to_string(total) + "$";
}

// Starting a speed or magnet boost adds ComboSeconds to each land whose gold is still running,
// with one combo event and one label for each. Lands without time left are passed over, so a combo
// never starts gold.
void GoldenBurgerBoostManager::BoostCombo() {
    for (LandType land : PlayableLands) {
        if (!(landBoostDurations[land] > 0.0f)) continue;
        AddToLandBoostDuration(land, true, false);
        BoostManager::onBoostCombo.Invoke();
        BoostComboAddTextAnimation(static_cast<int>(ComboSeconds));
    }
}

void GoldenBurgerBoostManager::BoostComboAddTextAnimation(int addTime) {
    if (boostAddValueText) boostAddValueText->text = "+" + std::to_string(addTime);
    PlayBoostLabel(boostAddValueTextRect.Get(), 2.0f);
}

void GoldenBurgerBoostManager::AppearIncomeTextOnTop(int value) {
    if (totalGainedMoneyOnTopText) totalGainedMoneyOnTopText->text = "+" + std::to_string(value);
    engine::RectTransform* background = totalGaineyMoneyOnTopBackground.Get();
    if (!background) return;
    engine::Transform* t = background->transform;
    engine::GameObject* object = background->gameObject;
    // An earlier banner may still be playing when a second land's boost ends. Left alive, its
    // closing callback would switch off the new one midway.
    incomeBanner.Kill();
    // Scaled to zero before the object is switched on, so it grows from nothing and does not flash
    // at its old size. The whole show lasts 3.8 seconds, 3 of them at rest.
    t->SetLocalScale({0.0f, 0.0f, 0.0f});
    object->SetActive(true);
    incomeBanner = engine::Sequence::Create()
                       .Append(engine::Tween::Scale(t, 1.2f, 0.25f))
                       .Append(engine::Tween::Scale(t, 1.0f, 0.15f))
                       .AppendInterval(3.0f)
                       .Append(engine::Tween::Scale(t, 1.2f, 0.15f))
                       .Append(engine::Tween::Scale(t, 0.0f, 0.25f))
                       .AppendCallback([object] { object->SetActive(false); })
                       .SetTarget(t);
}

// ---- Pickup and golden orders ----

void GoldenBurgerBoostManager::SpawnGoldenBurger(engine::GameObject* customer, BoostStyle style) {
    if (style != boostSettings.style) return;
    DropPickup(goldenBurgerPrefab.Get(), customer, engine::Quaternion::identity(),
               playerTransform.Get(), kGoldenArrival);
}

void GoldenBurgerBoostManager::PlayerGoldenBurgerPickedUp(engine::GameObject* pickup,
                                                          engine::Transform*) {
    // Picking up the food only opens the panel; the boost starts when onBoostActivated comes back
    // with the same style. The text is built now because the length depends on the first use and
    // the remote config. The cast drops fractions, so 30.5 reads as 30.
    boostSettings.explanation =
        FirstUseSpent() ? "Activate Gold Rush for " +
                              std::to_string(static_cast<int>(goldenBurgerBoostTime)) + " seconds!"
                        : std::string("Activate Gold Rush for 45 seconds!");
    BoostManager::onBoostPanelActivate.Invoke(boostSettings, pickup);
    Tracker::I()->Track("income_booster_collectible_panel_opened");
}

void GoldenBurgerBoostManager::OnCustomerOrderStateStarted(engine::GameObject* orderSprite,
                                                           LandType land) {
    if (!Contains(goldenBurgerActiveLands, land)) return;
    onGoldenBurgerActivatedForCustomers.Invoke(goldenFood.Get(), backgroundSprite);
    // Children on the bubble mean it is already decorated, so a repeated event adds nothing. The
    // event above still goes out in that case. OrderSpriteChildRemover makes the bubble count as
    // bare again.
    if (!orderSprite || orderSprite->transform->ChildCount() > 0) return;
    engine::Transform* bubble = orderSprite->transform;
    if (sparkleParticle) {
        if (engine::GameObject* sparkle = engine::Instantiate(sparkleParticle.Get(), bubble)) {
            sparkle->transform->SetLocalPosition({0.005f, 0.21f, -0.75f});
            sparkle->transform->SetLocalScale({1.5f, 1.5f, 1.5f});
        }
    }
    engine::GameObject* holder = engine::GameObject::Create("GoldenOrderHolder", bubble);
    holder->transform->SetLocalPosition({0.0f, -0.03f, -0.03f});
    holder->transform->SetLocalRotation(engine::Quaternion::identity());
    holder->transform->SetLocalScale(engine::Vector3::one());
    engine::GameObject* picture = engine::GameObject::Create("GoldenFood", holder->transform);
    picture->transform->SetLocalPosition({0.0f, 0.07f, -0.07f});
    picture->AddComponent<engine::SpriteRenderer>()->sprite = goldenFoodSprite;
    // The rotating layer has no picture of its own.
    engine::GameObject* layer = engine::GameObject::Create("GoldenOrderRays", holder->transform);
    layer->AddComponent<engine::SpriteRenderer>();
    layer->transform->SetLocalScale({0.9f, 0.9f, 0.9f});
    // A full turn in 40 seconds, 9 degrees a second. The linear ease and the end at 360 degrees,
    // where it began, let the loop restart without a visible jerk.
    engine::Tween::RotateLocal(layer->transform, {0.0f, 0.0f, 360.0f}, 40.0f,
                               engine::RotateMode::AddLocal)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

void GoldenBurgerBoostManager::OrderSpriteChildRemover(engine::GameObject* orderSprite) {
    if (!orderSprite) return;
    // Off the bubble at once, so a golden order in the same frame decorates it anew.
    const std::vector<engine::Transform*> children = orderSprite->transform->Children();
    for (engine::Transform* child : children) {
        child->SetParent(nullptr);
        engine::Destroy(child->gameObject);
    }
}
