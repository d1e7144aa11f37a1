/*
 * Builds a small burger platform in code for tests that buy, save and rebuild its parts. Parts are
 * sold in a chain: the open pad sells the next part, and that part brings the pad for the one
 * after. A test therefore sets the limit if it needs one, builds the platform, steps a frame so
 * that the first pad starts, and only then buys. The static extension event feeds `extended`,
 * which lists part indices in the order they were raised.
 */
#pragma once

#include <memory>
#include <vector>

#include "../core/PurchaseFixture.h"
#include "ads/ExtendPartPopupRewardedButton.h"
#include "core/SaveManager.h"
#include "core/service/Platform.h"
#include "core/service/TableUnlock.h"
#include "growth/DestructableArrowBoard.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PartSlotCreator.h"
#include "growth/PlatformParts.h"
#include "growth/SlotAndPartIndex.h"

namespace parts_test {

// A burger platform with its scene pad at (0, 0, 5) and parts every 10 units
// along z from z = 10; each ordinary part brings two table slots and the next
// pad 5 units further on; the last template has no pad.
class PartsTest : public purchase_test::PurchaseTest {
protected:
    // Part i stands at z = 10 x (i + 1) and its pad 5 further on, so after three parts the open
    // pad is at 35.
    static constexpr float kPartStep = 10.0f;

    void SetUp() override {
        PurchaseTest::SetUp();
        // These events are static and outlive a fixture, so they are cleared before each test as
        // well as after it.
        ExtendRestaurant::onPlatformExtended.Clear();
        ExtendRestaurant::onExtendTutorialStarted.Clear();
        DestructableArrowBoard::onExtend.Clear();
        // The handler holds `this`; the Clear in TearDown has to drop it before the fixture is
        // destroyed.
        DestructableArrowBoard::onExtend.Subscribe(
            [this](PlatformType, int index) { extended.push_back(index); });
        pricing = std::make_shared<PricingSettings>();
        pricing->platformType = PlatformType::Burger;
        // Indexed by the number of parts already bought: with three bought, the next costs 400.
        pricing->platformExtend = {100, 200, 300, 400, 500};
        pricing->tableUnlock = {10, 20, 30, 40, 50};
    }

    void TearDown() override {
        ExtendRestaurant::onPlatformExtended.Clear();
        ExtendRestaurant::onExtendTutorialStarted.Clear();
        DestructableArrowBoard::onExtend.Clear();
        PurchaseTest::TearDown();
    }

    static void SetLimit(int limit) {
        RemoteConfig::GetInstance().SetValue(
            "PlatformExtendLimit",
            "{\"value\": {\"burgerExtendLimit\": " + std::to_string(limit) + "}}");
    }

    // The position is local to the parent. The same (0, 0, 5) thus puts the scene pad at z = 5 and
    // a part's pad 5 units beyond that part.
    ExtendRestaurant* AddPad(engine::Transform* parent, engine::Vector3 local) {
        engine::GameObject* pad = engine::GameObject::Create("Pad", parent);
        pad->transform->SetLocalPosition(local);
        AddFloorCollider(pad);
        auto* extend = pad->AddComponent<ExtendRestaurant>();
        extend->platformType = PlatformType::Burger;
        extend->pricing = pricing;
        extend->priceText =
            engine::GameObject::Create("PriceText", pad->transform)->AddComponent<engine::Text>();
        return extend;
    }

    // Without a pad the chain of sales ends at this part, which is what the last template is for.
    engine::GameObject* PartTemplate(const char* name, bool withPad) {
        engine::GameObject* part = engine::GameObject::CreateTemplate(name);
        auto* creator = part->AddComponent<PartSlotCreator>();
        creator->platformType = PlatformType::Burger;
        creator->slotTransforms = {{-2, 0, 0}, {2, 0, 0}};
        if (withPad) AddPad(part->transform, {0, 0, 5});
        return part;
    }

    engine::GameObject* SlotTemplate() {
        engine::GameObject* slot = engine::GameObject::CreateTemplate("Slot");
        auto* box = slot->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        auto* tile = slot->AddComponent<TableUnlock>();
        tile->platformType = PlatformType::Burger;
        tile->pricing = pricing;
        return slot;
    }

    // The platform as the scene holds it: no parts, its first pad, and
    // `descriptions` part descriptions of two default slots each. Call again
    // after Restart for the next run.
    void BuildPlatform(int descriptions = 5) {
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("BurgerPlatform");
        platform = object->AddComponent<Platform>();
        platform->platformType = PlatformType::Burger;
        platform->extendPartPopupRewardedPrefab = PopupTemplate<ExtendPartPopupRewardedButton>();
        parts = object->AddComponent<PlatformParts>();
        parts->platformType = PlatformType::Burger;
        parts->extendPart = PartTemplate("Part", true);
        parts->lastExtendPart = PartTemplate("LastPart", false);
        parts->defaultSlotPart = SlotTemplate();
        parts->firstPartPosition = {0, 0, kPartStep};
        // Negative although the parts run towards positive z, because the offset is taken away for
        // each further part: part 2 lands at 10 - 2 x (-10) = 30.
        parts->newPlatformPartOffset = {0, 0, -kPartStep};
        parts->platformParts.resize(static_cast<std::size_t>(descriptions));
        for (NewPlatformPart& d : parts->platformParts) d.slots.resize(2);
        scenePad = AddPad(object->transform, {0, 0, 5});
    }

    // The pad that sells the next part, or null.
    static ExtendRestaurant* OpenPad() {
        // Pads already asked to be destroyed can still be found by the search, so both the
        // component and its object are checked. If several pads were open, the first one found
        // would be returned, so this alone does not prove there is just one.
        for (ExtendRestaurant* pad : engine::FindObjectsOfType<ExtendRestaurant>())
            if (pad->state == ExtendRestaurantState::INIT && !pad->IsDestroyRequested() &&
                !pad->gameObject->IsDestroyRequested())
                return pad;
        return nullptr;
    }

    // Buys parts through the ad path (free), a frame apart so each new pad starts.
    void BuyParts(int count) {
        for (int i = 0; i < count; ++i) {
            ExtendRestaurant* pad = OpenPad();
            ASSERT_NE(pad, nullptr) << "no pad for part " << i;
            pad->ExtendPartWithAd();
            engine->Step(1 / 60.f);
        }
    }

    // The table tiles of the platform's parts, by part then slot.
    std::vector<TableUnlock*> Tiles() const {
        std::vector<TableUnlock*> tiles = engine::FindObjectsOfType<TableUnlock>();
        std::sort(tiles.begin(), tiles.end(), [](TableUnlock* a, TableUnlock* b) {
            auto* ia = a->GetComponent<SlotAndPartIndex>();
            auto* ib = b->GetComponent<SlotAndPartIndex>();
            return std::pair(ia->partIndex, ia->slotIndex) <
                   std::pair(ib->partIndex, ib->slotIndex);
        });
        return tiles;
    }

    std::shared_ptr<PricingSettings> pricing;
    Platform* platform = nullptr;
    PlatformParts* parts = nullptr;
    // A Ref rather than a plain pointer, so a test can ask whether the pad still exists after it
    // was destroyed.
    engine::Ref<ExtendRestaurant> scenePad;
    std::vector<int> extended;
};

}  // namespace parts_test
