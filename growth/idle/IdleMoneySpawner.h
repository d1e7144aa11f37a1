#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace v2 {
class Player;
}

// Pays an idle machine's money out: the fly-in to the wallet and the
// player's money popup.
class IdleMoneySpawner : public engine::Component {
public:
    // Found when the spawner starts; may be absent.
    engine::Ref<v2::Player> playerScript;
    // Scene value; may be absent.
    engine::Ref<engine::GameObject> moneyParticle;

    void Start() override;
    void CollectMoney(int value);
};
