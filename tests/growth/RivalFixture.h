/*
 * Gives rival tests a wallet, an inactive group and builders for settings, waiter templates and
 * whole rivals. A test sets the lifetime money, adds rivals to the group and then calls
 * ShowRivals, which activates the group and runs one frame so that the rivals start. Active and
 * Waiters count what the rivals have switched on or spawned. The raw pointers refer to objects of
 * the scene, which the fixture doesn't delete itself.
 */
#pragma once

#include <string>
#include <vector>

#include "../core/StartupFixture.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/service/RivalTable.h"
#include "core/service/RivalWaiter.h"
#include "growth/RivalPlatform.h"
#include "platform/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"

namespace rival_test {

// A wallet and an inactive rival group to which tests add rivals; showing
// the group starts them, as the map's first opening does.
class RivalTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<SaveManager>();
        wallet = managers->AddComponent<Score>();
        group = engine::GameObject::Create("RivalPlatforms");
        group->AddComponent<engine::WalkableArea>()->size = {60.0f, 0.0f, 60.0f};
        group->SetActive(false);
        // Gives the managers their first frame before any rival exists; the group is already
        // inactive.
        engine->Step(1 / 60.f);
    }

    // Settings with prices of 1 unless given, and the brackets as
    // {threshold, min %, max %}.
    static RivalPlatformSettings Settings(int initialScore, std::vector<ProgressData> brackets) {
        // The name is the key that remote entries are matched by, while the display name is what
        // players see. Prices of 1 let each earned point buy something, so tests that count
        // purchases set their own.
        RivalPlatformSettings settings;
        settings.name = "tacos";
        settings.displayName = "Taco Town";
        settings.initialScore = initialScore;
        settings.extendPartPrice = 1;
        settings.tablePrice = 1;
        settings.waiterPrice = 1;
        settings.progressDatas = std::move(brackets);
        return settings;
    }

    // Builds a new template at each call. Waiters() doesn't count it, as tests expect 0 there
    // before any waiter is bought.
    static engine::GameObject* WaiterTemplate() {
        engine::GameObject* t = engine::GameObject::CreateTemplate("RivalWaiter");
        t->AddComponent<engine::NavMeshAgent>();
        auto* waiter = t->AddComponent<RivalWaiter>();
        waiter->tray = engine::GameObject::Create("Tray", t->transform);
        return t;
    }

    // A rival in the group with `parts` parts (each with its marker) and
    // `tables` tables, all inactive.
    RivalPlatform* AddRival(const RivalPlatformSettings& settings, int parts, int tables) {
        engine::GameObject* object = engine::GameObject::Create("Rival", group->transform);
        auto* rival = object->AddComponent<RivalPlatform>();
        rival->platformType = PlatformType::RivalMexican;
        rival->platformSettings = settings;
        rival->waiterPrefab = WaiterTemplate();
        for (int i = 0; i < parts; ++i) {
            engine::GameObject* part = engine::GameObject::Create("Part", object->transform);
            part->SetActive(false);
            rival->extendPartsToActivate.emplace_back(part);
            engine::GameObject* marker = engine::GameObject::Create("Marker", object->transform);
            // Only the first marker shows, pointing at the part to be bought next; a rival built
            // with no parts has no markers.
            marker->SetActive(i == 0);
            rival->extendAreaIndicators.emplace_back(marker);
        }
        for (int i = 0; i < tables; ++i) {
            engine::GameObject* table = engine::GameObject::Create("Table", object->transform);
            table->AddComponent<RivalTable>()->platformType = rival->platformType;
            table->SetActive(false);
            rival->tablesToActivate.emplace_back(table);
        }
        return rival;
    }

    void ShowRivals() {
        // Start-up reads the wallet and the settings here, so both have to be final before this
        // call.
        group->SetActive(true);
        engine->Step(1 / 60.f);
    }

    static int Active(const std::vector<engine::Ref<engine::GameObject>>& objects) {
        int count = 0;
        // An empty reference counts as not active. Only the object's own flag is asked, not
        // whether its parents are active.
        for (const auto& object : objects) count += object && object->ActiveSelf() ? 1 : 0;
        return count;
    }

    static int Waiters() {
        return static_cast<int>(engine::FindObjectsOfType<RivalWaiter>().size());
    }

    Score* wallet = nullptr;
    engine::GameObject* group = nullptr;
};

}  // namespace rival_test
