/*
 * Shows a payout in up to three places: a particle that is switched on, a money animation starting
 * two units above the spawner, and a popup on the player if Start found one.
 */
#include "growth/idle/IdleMoneySpawner.h"

#include "core/MoneyType.h"
#include "core/UIManager.h"
#include "core/carrying/Player.h"
#include "platform/Transform.h"

void IdleMoneySpawner::Start() {
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
        playerScript = player->GetComponent<v2::Player>();
}

void IdleMoneySpawner::CollectMoney(int value) {
    if (moneyParticle) moneyParticle->SetActive(true);
    UIManager::I()->MoneyAnimation(value, transform->Position() + engine::Vector3{0, 2, 0},
                                   MoneyType::DOLLAR);
    if (playerScript) playerScript->MoneyPopUpAdd(value);
}
