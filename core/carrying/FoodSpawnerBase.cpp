/*
 * Runs a food pad from its trigger contacts: entering holds the player's swing still and restarts
 * the countdown, staying runs it down, and leaving gives the swing back. At zero `isReady` is set,
 * and the next stay contact goes through SchedulePreparing to Preparing, which creates the food
 * and passes it to AddItemOnTray. Start has to run before the first contact, because it takes the
 * full time from `countdown`, which later contacts change.
 */
#include "core/carrying/FoodSpawnerBase.h"

#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/carrying/Server.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace {
constexpr const char* kPreparing = "Preparing";
}

// `isReady` and the swing routine's handle are left out, so a copy starts with no food due and no
// hold on the original's coroutine.
FoodSpawnerBase::FoodSpawnerBase(const FoodSpawnerBase& other)
    : Component(other),
      spinner(other.spinner),
      spinnerObject(other.spinnerObject),
      player(other.player),
      waitingTime(other.waitingTime),
      countdown(other.countdown),
      showInterstitialOnFoodPickup(other.showInterstitialOnFoodPickup),
      showInterstitialOnFoodPickupMinFood(other.showInterstitialOnFoodPickupMinFood) {}

void FoodSpawnerBase::Start() {
    AdRemoteConfig* ads = AdRemoteConfig::I();
    showInterstitialOnFoodPickup = ads->GetShowOnFirstFoodPickup(false);
    showInterstitialOnFoodPickupMinFood = ads->GetShowOnFirstFoodPickupMinFood(3);
    waitingTime = countdown;
    if (engine::GameObject* found = engine::GameObject::FindWithTag("Player"))
        player = found->GetComponent<v2::Player>();
}

float FoodSpawnerBase::Progress() const {
    // With a full time of 2 and 0.5 left this gives (2 - 0.5) / 2 = 0.75. A full time of 0 counts
    // as complete, which avoids dividing by zero.
    return waitingTime > 0.0f ? (waitingTime - countdown) / waitingTime : 1.0f;
}

bool FoodSpawnerBase::IsPlayer(const engine::Collider* other) const {
    return other && player && other->gameObject == player->gameObject;
}

void FoodSpawnerBase::SchedulePreparing() {
    // The first run happens here rather than at the frame's invoke pass, so a
    // due food reaches the tray in the physics step that finds it due. A run
    // that delivers ends the schedule; one that finds nothing due keeps a
    // single repeating check going.
    const bool due = isReady;
    Preparing();
    if (due || IsInvoking(kPreparing)) return;
    InvokeRepeating(
        kPreparing, [this] { Preparing(); }, PrepareRepeatSeconds, PrepareRepeatSeconds);
}

void FoodSpawnerBase::Prepare() {
    SchedulePreparing();
}

void FoodSpawnerBase::ResetCountdown() {
    if (spinner) spinner->SetFillAmount(0.0f);
    countdown = waitingTime;
}

void FoodSpawnerBase::Preparing() {
    if (!isReady) return;
    // Cancelled ahead of the early returns below, so the repeating check ends even if no player or
    // template is found. The due food is used up in that case too.
    CancelInvoke(kPreparing);
    ResetCountdown();
    if (spinnerObject) spinnerObject->SetActive(true);
    isReady = false;
    if (!player) return;
    engine::GameObject* food = InstantiateItemToAdd();
    if (!food) return;
    AddItemOnTray(player.Get(), food);
    engine::Haptics::Light();
}

engine::GameObject* FoodSpawnerBase::InstantiateItemToAdd() {
    const engine::GameObject* prefab = GetPrefab();
    if (!prefab) {
        engine::Log::Warning(Name() + " has no food template");
        return nullptr;
    }
    return engine::Instantiate(prefab, transform->Position() + engine::Vector3::up() * SpawnHeight,
                               engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
}

engine::GameObject* FoodSpawnerBase::AddItemOnTray(Server* carrier, engine::GameObject* food) {
    if (!carrier || !food) return food;
    auto* asPlayer = dynamic_cast<v2::Player*>(carrier);
    if (asPlayer && food->layer == engine::LayerMask::NameToLayer(FoodLayerName)) {
        // The tray is counted before this food joins it: with a minimum of 3, the ad is first
        // asked for at the fourth food.
        if (showInterstitialOnFoodPickup &&
            static_cast<int>(carrier->foodOnTray.size()) >= showInterstitialOnFoodPickupMinFood)
            AdManager::I()->ShowInterstitialIfCan();
        v2::Player::onPlayerPickedUpFood.Invoke(food->name);
        engine::Log::Info(food->name);
    }
    // Has to come before AddFoodOnTray. With an offset of 0.5, a food height of 0.25 and 4 foods
    // carried, the landing place is 0.5 + 0.25 * 4 = 1.5 above the tray; counting the new food as
    // well would leave a gap.
    ItemAddAnimation(carrier, food);
    carrier->AddFoodOnTray(food);
    return food;
}

void FoodSpawnerBase::ItemAddAnimation(Server* carrier, engine::GameObject* food) {
    if (!carrier->tray) return;
    engine::Transform* t = food->transform;
    engine::Transform* trayTransform = carrier->tray->transform;
    // The height of the next free place: the foods already carried, before this one is added.
    const float above =
        carrier->foodYOffset + carrier->foodHeight * static_cast<float>(carrier->foodOnTray.size());
    t->SetParent(trayTransform);
    const engine::Vector3 landing = trayTransform->Position() + engine::Vector3::up() * above;
    // Held as a Ref because the food may be destroyed before the jump ends.
    engine::Ref<engine::Transform> ref(t);
    engine::Tween::Jump(t, landing, JumpPower, 1, JumpSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([ref] {
            if (!ref) return;
            const engine::Vector3 local = ref->LocalPosition();
            // The jump aims at a fixed world point while the tray may move on, so the food then
            // slides to x = y = 0 in the tray's space and keeps its local z.
            engine::Tween::MoveLocal(ref.Get(), {0.0f, 0.0f, local.z}, LandSeconds);
        });
}

void FoodSpawnerBase::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    if (PlayerFoodSwing* swing = player->foodSwing.Get()) {
        // A player who steps off and on again could otherwise have two of these routines running.
        StopCoroutine(disableSwingRoutine);
        disableSwingRoutine = StartCoroutine(swing->DisableSwing());
        swing->plateSwingBackLerpRatio = 2.0f;
    }
    player->canSwing = false;
    ResetCountdown();
    isReady = false;
    if (spinnerObject) spinnerObject->SetActive(true);
}

void FoodSpawnerBase::OnTriggerStay(engine::Collider* other) {
    // Delivery takes a contact of its own, which does not count towards the next food.
    if (isReady) {
        if (!other) return;
        SchedulePreparing();
        ResetCountdown();
        return;
    }
    if (!IsPlayer(other)) return;
    // The player's factor scales the time: at 2, a step of 0.02 seconds takes off 0.04, so a
    // countdown of 1 lasts about 25 steps.
    countdown -= engine::Time::deltaTime * player->GetFasterFoodPickupPercentage();
    if (spinner) spinner->SetFillAmount(Progress());
    if (countdown <= 0.0f) isReady = true;
}

void FoodSpawnerBase::OnTriggerExit(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    StopCoroutine(disableSwingRoutine);
    if (PlayerFoodSwing* swing = player->foodSwing.Get()) {
        swing->SetEnabled(true);
        swing->disabled = false;
        swing->plateSwingBackLerpRatio = 1.0f;
    }
    player->canSwing = true;
    ResetCountdown();
    // A due food belongs to the player who earned it; once they have left,
    // nobody else may collect it from the pad.
    isReady = false;
    // A check started by Prepare would otherwise go on every half second with the player gone.
    CancelInvoke(kPreparing);
    if (spinnerObject) spinnerObject->SetActive(false);
}
