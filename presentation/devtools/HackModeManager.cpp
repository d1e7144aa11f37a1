/*
 * Backs a cheat panel whose handlers change the running game: money, time scale, the player's
 * collider, platforms, waiters, tables, extensions and the save. The waiter, table and extend
 * handlers are thin wrappers that pass a platform, or a list of member pointers, to AddWaiter,
 * UnlockTables or Extend. Which buttons can be pressed comes from the save file, which
 * SetButtonsActiveOrDeactive reads on enable and again after each unlock. A reset takes two
 * presses, the second of which deletes the save and reloads the scene.
 */
#include "presentation/devtools/HackModeManager.h"

#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

// The platforms that the cafe's table and extend buttons reach, in order.
const std::vector<engine::Ref<engine::GameObject> HackModeManager::*>& CafeGroup() {
    // The list holds member pointers, not objects, so it is built once and still reads each
    // manager's current fields.
    static const std::vector<engine::Ref<engine::GameObject> HackModeManager::*> group = {
        &HackModeManager::cafePlatform,   &HackModeManager::bbqPlatform,
        &HackModeManager::winePlatform,   &HackModeManager::veganPlatform,
        &HackModeManager::fishPlatform,   &HackModeManager::pizzaPlatform,
        &HackModeManager::sushiPlatform,  &HackModeManager::cafe2Platform,
        &HackModeManager::bakeryPlatform,
    };
    return group;
}

}  // namespace

void HackModeManager::OnEnable() {
    SetButtonsActiveOrDeactive();
}

void HackModeManager::OpenPanel() {
    SetActive(hackModePanel, true);
}

void HackModeManager::ClosePanel() {
    SetActive(hackModePanel, false);
}

void HackModeManager::TimeSliderOnChange() {
    if (!timeSlider) return;
    const float value = timeSlider->Value();
    // Maps slider steps 0, 1 and 2 to speeds 1, 1.5 and 2. The comparison is exact, so a value
    // between steps, such as 0.5, leaves the time scale as it was.
    if (value == 0.0f)
        engine::Time::timeScale = 1.0f;
    else if (value == 1.0f)
        engine::Time::timeScale = 1.5f;
    else if (value == 2.0f)
        engine::Time::timeScale = 2.0f;
}

void HackModeManager::UnlimitedMoney() {
    Score* wallet = Score::I();
    // The amount is set on each call, also when the toggle goes off; only the flag below follows
    // the toggle, and it is false without one.
    wallet->SetScore(UnlimitedMoneyAmount);
    wallet->unlimitedMoney = unlimitedMoneyToggle && unlimitedMoneyToggle->IsOn();
}

void HackModeManager::GhostMode() {
    if (!player) return;
    const bool ghost = ghostModeToggle && ghostModeToggle->IsOn();
    // Ghost mode disables the player's capsule collider, and turning it off enables the collider
    // again.
    if (auto* capsule = player->GetComponent<engine::CapsuleCollider>())
        capsule->SetEnabled(!ghost);
}

void HackModeManager::OpenPlatform(const engine::Ref<NewPlatformUnlock>& pad) {
    if (pad) pad->Activate(false);
}

void HackModeManager::UnlockCafe() {
    // The cafe button opens sushi and pizza too, so one press can change the state of all three
    // rows of buttons.
    for (const auto* pad :
         {&veganPlatformUnlock, &fishPlatformUnlock, &bakeryPlatformUnlock, &cafe2PlatformUnlock,
          &cafePlatformUnlock, &sushiPlatformUnlock, &pizzaPlatformUnlock})
        OpenPlatform(*pad);
    // Has to come after the pads are activated, because the refresh reads the save keys they
    // write.
    SetButtonsActiveOrDeactive();
}

void HackModeManager::UnlockSushi() {
    OpenPlatform(sushiPlatformUnlock);
    SetButtonsActiveOrDeactive();
}

void HackModeManager::UnlockPizza() {
    OpenPlatform(pizzaPlatformUnlock);
    SetButtonsActiveOrDeactive();
}

// The type is passed apart from the platform object, so each wrapper must name the pair that
// belongs together. Nothing is spawned when the object is not set or has no Platform in its
// children.
void HackModeManager::AddWaiter(const engine::Ref<engine::GameObject>& platform,
                                PlatformType type) {
    if (!platform) return;
    if (auto* food = platform->GetComponentInChildren<Platform>(true)) food->SpawnWaiter(type);
}

void HackModeManager::AddWaiterBurger() {
    AddWaiter(burgerPlatform, PlatformType::Burger);
}
void HackModeManager::AddWaiterCafe() {
    AddWaiter(cafePlatform, PlatformType::Cafe);
}
void HackModeManager::AddWaiterSushi() {
    AddWaiter(sushiPlatform, PlatformType::Sushi);
}
void HackModeManager::AddWaiterPizza() {
    AddWaiter(pizzaPlatform, PlatformType::Pizza);
}

void HackModeManager::UnlockTables(const std::vector<PlatformField>& platforms) {
    for (PlatformField field : platforms) {
        const engine::Ref<engine::GameObject>& platform = this->*field;
        if (!platform) continue;
        // The list is refilled for each platform, so after a group call it holds only the pads of
        // the last platform that was set.
        tableUnlocks.clear();
        for (TableUnlock* pad : platform->GetComponentsInChildren<TableUnlock>(true))
            tableUnlocks.emplace_back(pad);
        // Activation starts once the platform's pads are all gathered, and each pad is tested at
        // its turn in case an earlier one removed it.
        for (const auto& pad : tableUnlocks)
            if (pad) pad->Activate(true);
    }
}

void HackModeManager::UnlockTablesBurger() {
    UnlockTables({&HackModeManager::burgerPlatform});
}
void HackModeManager::UnlockTablesCafe() {
    UnlockTables(CafeGroup());
}
void HackModeManager::UnlockTablesSushi() {
    UnlockTables({&HackModeManager::sushiPlatform});
}
void HackModeManager::UnlockTablesPizza() {
    UnlockTables({&HackModeManager::pizzaPlatform});
}

// Works like UnlockTables, with its own list: gather one platform's pads, then extend each.
// Platforms that are not set are skipped, so a group call still reaches the rest.
void HackModeManager::Extend(const std::vector<PlatformField>& platforms) {
    for (PlatformField field : platforms) {
        const engine::Ref<engine::GameObject>& platform = this->*field;
        if (!platform) continue;
        restaurantExtends.clear();
        for (ExtendRestaurant* pad : platform->GetComponentsInChildren<ExtendRestaurant>(true))
            restaurantExtends.emplace_back(pad);
        for (const auto& pad : restaurantExtends)
            if (pad) pad->ExtendPart();
    }
}

void HackModeManager::ExtendBurger() {
    Extend({&HackModeManager::burgerPlatform});
}
void HackModeManager::ExtendCafe() {
    Extend(CafeGroup());
}
void HackModeManager::ExtendSushi() {
    Extend({&HackModeManager::sushiPlatform});
}
void HackModeManager::ExtendPizza() {
    Extend({&HackModeManager::pizzaPlatform});
}

void HackModeManager::ResetGame() {
    // Only arms the reset by swapping the two buttons; the save is untouched until
    // ResetGameConfirm.
    SetActive(resetGameConfirmButton, true);
    SetActive(resetGameButton, false);
}

void HackModeManager::ResetGameConfirm() {
    // The save manager must not write the old run back before the reload.
    if (SaveManager* save = engine::FindObjectOfType<SaveManager>(true))
        save->DeleteSaveFile();
    else
        engine::SaveFile().DeleteFile();
    // The flag is static and survives the scene load, so without this a tutorial skipped earlier
    // would stay skipped in the new run.
    Tutorial::skipTutorial = false;
    // Loads the active scene again by its own build index, after the save is gone, so the scene
    // starts without the old progress.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void HackModeManager::SkipTutorial() {
    // Sets the flag and nothing more; of the handlers here, only ResetGameConfirm clears it.
    Tutorial::skipTutorial = true;
}

void HackModeManager::UpdateRemote() {
    // Goes to the first scene in the build, not the current one, and keeps the save.
    engine::SceneManager::LoadScene(0);
}

void HackModeManager::SetButtonsActiveOrDeactive() {
    // The pads save each platform's unlock under its type's plain name.
    engine::SaveFile save;
    // Member pointers let one static table serve any instance, and each row ties a save key to its
    // four buttons.
    struct Row {
        const char* key;
        engine::Ref<engine::Button> HackModeManager::*unlock;
        engine::Ref<engine::Button> HackModeManager::*waiter;
        engine::Ref<engine::Button> HackModeManager::*extend;
        engine::Ref<engine::Button> HackModeManager::*tables;
    };
    static const Row rows[] = {
        {"Cafe", &HackModeManager::cafeUnlockButton, &HackModeManager::cafeWaiterButton,
         &HackModeManager::cafeExtendButton, &HackModeManager::cafeTablesButton},
        {"Sushi", &HackModeManager::sushiUnlockButton, &HackModeManager::sushiWaiterButton,
         &HackModeManager::sushiExtendButton, &HackModeManager::sushiTablesButton},
        {"Pizza", &HackModeManager::pizzaUnlockButton, &HackModeManager::pizzaWaiterButton,
         &HackModeManager::pizzaExtendButton, &HackModeManager::pizzaTablesButton},
    };
    for (const Row& row : rows) {
        // Only the key's presence counts, not its value. With Sushi saved and Pizza not, sushi's
        // unlock button is disabled and its other three enabled, and pizza's are the other way
        // round.
        const bool open = save.KeyExists(row.key);
        SetInteractable(this->*row.unlock, !open);
        SetInteractable(this->*row.waiter, open);
        SetInteractable(this->*row.extend, open);
        SetInteractable(this->*row.tables, open);
    }
    // Each refresh also disarms a pending reset, so unlocking a platform after the first press
    // hides the confirm button again.
    SetActive(resetGameConfirmButton, false);
    SetActive(resetGameButton, true);
}
