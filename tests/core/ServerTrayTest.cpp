/*
 * Checks how a carrier keeps track of what lies on its tray: foods and resource boxes sit in
 * separate lists, while the objects themselves hang under the tray's transform. Lookups go by tag,
 * and the order is a separate object that only names the kind wanted. Removing food raises the
 * serve event and restacks the rest over the following frames, so tests step the engine before
 * they compare heights. Destroyed objects likewise disappear only when a frame runs, which is why
 * list contents and object lifetimes are checked at different moments.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CarryingFixture.h"
#include "core/service/Waiter.h"

namespace carrying_test {
namespace {

class ServerTrayTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        carrierObject = engine::GameObject::Create("Carrier");
        carrierObject->transform->SetPosition({3.0f, 0.0f, -2.0f});
        engine::GameObject* trayObject =
            engine::GameObject::Create("Tray", carrierObject->transform);
        trayObject->transform->SetLocalPosition({0.0f, 1.5f, 0.5f});
        // The quarter turn about x makes the tray's local z point up in the world, so heights in
        // the stack are offsets in local z. With the carrier on the ground, the tray itself lies
        // at world y 1.5.
        trayObject->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        carrier = carrierObject->AddComponent<Server>();
        carrier->tray = trayObject;
    }

    float TrayY() const { return carrier->tray->transform->Position().y; }

    engine::GameObject* carrierObject = nullptr;
    Server* carrier = nullptr;
};

// The name becomes the suffix of the generated test, so it has to be unique within the suite and
// made of letters, digits or underscores.
struct SearchCase {
    const char* name;
    std::vector<std::string> carried;  // pick-up order
    std::string ordered;
    int expected;  // index into carried, -1 for none
};

// Googletest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as the struct; it then prints the name in place of the raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture is already a googletest Test, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class ServerTraySearchTest : public ServerTrayTest,
                             public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ServerTraySearchTest, FindsTheNewestFoodWithTheOrderedTag) {
    const SearchCase& c = GetParam();
    std::vector<engine::GameObject*> foods;
    for (const std::string& tag : c.carried) foods.push_back(Carry(carrier, tag));
    engine::GameObject* order = Template(c.ordered);
    engine::GameObject* found = carrier->FindFoodOnTray(order);
    // The -1 case has to return here, since converted to an unsigned index it would reach far
    // outside the vector.
    if (c.expected < 0) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    // Comparing object addresses tells foods with equal tags apart. For Fries, Burger, Burger,
    // Fries the expected index is 2: the Fries on top are passed over and the older Burger at 1 is
    // not chosen.
    EXPECT_EQ(found, foods[static_cast<std::size_t>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerTraySearchTest,
    ::testing::Values(SearchCase{"EmptyTray", {}, "Burger", -1},
                      SearchCase{"OnlyOne", {"Burger"}, "Burger", 0},
                      SearchCase{"SameTagNewestFirst", {"Burger", "Fries", "Burger"}, "Burger", 2},
                      SearchCase{
                          "OtherTagInBetween", {"Fries", "Burger", "Burger", "Fries"}, "Burger", 2},
                      SearchCase{"NoMatch", {"Fries", "Coffee"}, "Burger", -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StackCase {
    const char* name;
    float foodHeight;
    float foodYOffset;
    int count;
};

void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerTrayStackTest : public ServerTrayTest,
                            public ::testing::WithParamInterface<StackCase> {};

TEST_P(ServerTrayStackTest, RestackingPutsEveryChildAtItsLayoutHeight) {
    const StackCase& c = GetParam();
    carrier->foodHeight = c.foodHeight;
    carrier->foodYOffset = c.foodYOffset;
    std::vector<engine::GameObject*> foods;
    for (int i = 0; i < c.count; ++i) {
        engine::GameObject* food = Carry(carrier, "Burger");
        // Starts the foods at y 9, 8, 7 and so on, the reverse of the final order and well above
        // it, so each one has to be moved for the test to pass.
        food->transform->SetPosition({3.0f, 9.0f - static_cast<float>(i), -2.0f});
        foods.push_back(food);
    }
    carrier->RepositionFoodOnPlate();
    // The foods travel to their places over RestackSeconds; the extra 0.05 makes sure the movement
    // has ended before the heights are read.
    engine->StepSeconds(Server::RestackSeconds + 0.05f, kFrame);
    for (int i = 0; i < c.count; ++i) {
        // World height of slot i, counted from the bottom. With the scene values the fourth item
        // lies at 1.5 + 0.2 + 0.4 * 3 = 2.9.
        const float expected = TrayY() + c.foodYOffset + c.foodHeight * static_cast<float>(i);
        EXPECT_NEAR(foods[static_cast<std::size_t>(i)]->transform->Position().y, expected, 1e-4f)
            << i;
        // StackHeight has to give the same world height as the finished movement, because other
        // tests use it as their reference.
        EXPECT_NEAR(carrier->StackHeight(i), expected, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerTrayStackTest,
                         ::testing::Values(StackCase{"SceneValues", 0.4f, 0.2f, 4},
                                           StackCase{"OneItem", 0.4f, 0.2f, 1},
                                           StackCase{"TallItems", 1.0f, 0.0f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTrayTest, TheTrayKeepsStackHeightInItsLocalZ) {
    engine::GameObject* food = Carry(carrier, "Burger");
    food->transform->SetLocalPosition({0.0f, 0.0f, 1.2f});
    // Moving the food 1.2 along local z raises it by 1.2 in world y, which holds only while the
    // tray keeps its quarter turn.
    EXPECT_NEAR(food->transform->Position().y, TrayY() + 1.2f, 1e-4f);
}

TEST_F(ServerTrayTest, ServingTakesTheNewestMatchAndClosesTheGap) {
    int serves = 0;
    Server::onServe.Subscribe([&] { ++serves; });
    engine::GameObject* first = Carry(carrier, "Burger");
    engine::GameObject* second = Carry(carrier, "Burger");
    engine::GameObject* fries = Carry(carrier, "Fries");
    carrier->RepositionFoodOnPlate();
    engine->StepSeconds(0.3f, kFrame);

    // The newest Burger is in the middle of the stack, so taking it leaves a gap between the first
    // Burger and the Fries.
    engine::GameObject* served = carrier->RemoveFoodOnTray(Template("Burger"));
    EXPECT_EQ(served, second);
    EXPECT_EQ(serves, 1);
    // The caller re-parents it; until then it is still on the tray.
    EXPECT_EQ(served->transform->Parent(), carrier->tray->transform);
    ASSERT_EQ(carrier->foodOnTray.size(), 2u);
    EXPECT_EQ(carrier->foodOnTray[0].Get(), first);
    EXPECT_EQ(carrier->foodOnTray[1].Get(), fries);

    // Does the caller's part before any frame runs, so that only the two remaining foods hang
    // under the tray while it restacks.
    served->transform->SetParent(nullptr);
    engine->StepSeconds(0.3f, kFrame);
    EXPECT_NEAR(first->transform->Position().y, carrier->StackHeight(0), 1e-4f);
    // The Fries come down from slot 2 to slot 1 without another call to RepositionFoodOnPlate; the
    // removal started the restacking.
    EXPECT_NEAR(fries->transform->Position().y, carrier->StackHeight(1), 1e-4f);

    // A removal that finds nothing returns null and raises no serve event, so the counter stays at
    // 1.
    EXPECT_EQ(carrier->RemoveFoodOnTray(Template("Coffee")), nullptr);
    EXPECT_EQ(serves, 1);
}

TEST_F(ServerTrayTest, ClearingDestroysFoodsAndBoxesAndForgetsBoth) {
    Carry(carrier, "Burger");
    engine::GameObject* box = engine::GameObject::Create("Box", carrier->tray->transform);
    box->tag = "BurgerBox";
    carrier->AddResourceOnTray(box);
    engine::Ref<engine::GameObject> boxRef(box);

    carrier->ClearAllFoodOnTray();
    EXPECT_TRUE(carrier->foodOnTray.empty());
    EXPECT_TRUE(carrier->resourcesOnTray.empty());
    // The tray counts as empty straight after the clearing, before the frame that ends the
    // destroyed objects has run.
    EXPECT_TRUE(carrier->IsTrayEmpty());
    // A separate object with the same tag is used for the lookup, as the box itself is on its way
    // out.
    engine::GameObject* boxTemplate = engine::GameObject::CreateTemplate("BoxTemplate");
    boxTemplate->tag = "BurgerBox";
    EXPECT_EQ(carrier->FindResourceOnTray(boxTemplate), nullptr);
    Frames(1);
    EXPECT_FALSE(boxRef);
    EXPECT_EQ(carrier->tray->transform->ChildCount(), 0);
}

TEST_F(ServerTrayTest, ABoxLeavesTheTrayDetached) {
    engine::GameObject* box = engine::GameObject::Create("Box", carrier->tray->transform);
    box->tag = "SushiBox";
    carrier->AddResourceOnTray(box);
    engine::GameObject* kind = engine::GameObject::CreateTemplate("SushiBox");
    kind->tag = "SushiBox";
    EXPECT_FALSE(carrier->IsTrayEmpty());
    // A removed box comes back already without a parent, whereas removed food stays under the tray
    // until the caller moves it.
    EXPECT_EQ(carrier->RemoveResourceOnTray(kind), box);
    EXPECT_EQ(box->transform->Parent(), nullptr);
    EXPECT_TRUE(carrier->resourcesOnTray.empty());
    EXPECT_TRUE(carrier->IsTrayEmpty());
    // The first removal also took the box off the list, so asking for the same kind again finds
    // nothing.
    EXPECT_EQ(carrier->RemoveResourceOnTray(kind), nullptr);
}

// Asks the carrier, while its own object is being destroyed, whether the tray
// is empty.
class TrayProbe : public engine::Component {
public:
    void OnDestroy() override { answers->push_back(carrier->IsTrayEmpty()); }
    Server* carrier = nullptr;
    // Borrowed from the test, which has to keep the vector alive until the frame that destroys the
    // probes is over.
    std::vector<bool>* answers = nullptr;
};

// An item being destroyed still hangs under the tray until its destruction
// ends, but no longer counts as carried; one not yet reached still does.
TEST_F(ServerTrayTest, ItemsOnTheirWayOutNoLongerCount) {
    std::vector<bool> answers;
    for (const char* name : {"A", "B"}) {
        engine::GameObject* item = engine::GameObject::Create(name, carrier->tray->transform);
        auto* probe = item->AddComponent<TrayProbe>();
        probe->carrier = carrier;
        probe->answers = &answers;
        // Destroy only queues the item. Both are therefore still under the tray when the frame
        // starts, and their OnDestroy calls come one after the other within it.
        engine::Destroy(item);
    }
    EXPECT_FALSE(carrier->IsTrayEmpty());
    Frames(1);
    // While A is being destroyed, B still counts, so the first answer is false. When B's turn
    // comes nothing else is left, so the second is true.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(carrier->IsTrayEmpty());
    // A carrier with no tray at all is treated as having an empty one, not as an error.
    carrier->tray = nullptr;
    EXPECT_TRUE(carrier->IsTrayEmpty());
}

TEST_F(ServerTrayTest, GoldenFoodSwapGetsTheFoodsOutOfSight) {
    engine::GameObject* a = Carry(carrier, "Burger");
    engine::GameObject* b = Carry(carrier, "Fries");
    // Read before the call, because the call itself moves the food.
    const engine::Vector3 before = b->transform->Position();
    // Hands over the foods in pick-up order and empties the carrier's own list, so from here on
    // the caller is the one that still refers to them.
    auto handed = carrier->GetFoodOnTrayListForGoldenFood();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].Get(), a);
    EXPECT_EQ(handed[1].Get(), b);
    EXPECT_TRUE(carrier->foodOnTray.empty());
    EXPECT_EQ(b->transform->Parent(), nullptr);
    // The foods are detached and lowered by 50 units but not destroyed, so b can still be read
    // here.
    EXPECT_NEAR(b->transform->Position().y, before.y - 50.0f, 1e-4f);
    EXPECT_TRUE(carrier->IsTrayEmpty());
}

TEST_F(ServerTrayTest, CollectedMoneyReachesTheWalletAndIsDestroyed) {
    engine::GameObject* coin = engine::GameObject::Create("Coin");
    coin->tag = "Money";
    auto* trigger = coin->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    coin->AddComponent<Money>()->value = 7;
    engine::Ref<engine::GameObject> ref(coin);
    // Without a canvas the HUD counts the value at once.
    EXPECT_EQ(carrier->CollectMoneyOnCollision(trigger), 7);
    EXPECT_EQ(wallet->score, 7);
    Frames(1);
    EXPECT_FALSE(ref);

    engine::GameObject* stone = engine::GameObject::Create("Stone");
    // A collider on an object that is not money is worth 0, as is a null collider, and neither
    // changes the wallet.
    EXPECT_EQ(carrier->CollectMoneyOnCollision(stone->AddComponent<engine::SphereCollider>()), 0);
    EXPECT_EQ(carrier->CollectMoneyOnCollision(nullptr), 0);
    EXPECT_EQ(wallet->score, 7);
}

TEST_F(ServerTrayTest, OnlyAWaiterPickupRaisesTheWaiterEvent) {
    int raised = 0;
    GoldenBurgerBoostManager::onGoldenBurgerPickUpByWaiter.Subscribe([&] { ++raised; });
    Carry(carrier, "Burger");
    EXPECT_EQ(raised, 0);

    engine::GameObject* waiterObject = engine::GameObject::Create("Waiter");
    engine::GameObject::Create("Tray", waiterObject->transform);
    auto* waiter = waiterObject->AddComponent<Waiter>();
    waiter->tray = waiterObject->transform->Find("Tray")->gameObject;
    // The same helper and the same food are used as for the plain carrier above, so the difference
    // in the event comes from the carrier's type.
    Carry(waiter, "Burger");
    EXPECT_EQ(raised, 1);
}

TEST_F(ServerTrayTest, ACopiedCarrierUsesItsOwnTray) {
    engine::GameObject* t = engine::GameObject::CreateTemplate("CarrierTemplate");
    // The tray sits two levels below the template's root, so the copy has to carry over a
    // reference to a deeper descendant, not just to a direct child.
    engine::GameObject* model = engine::GameObject::Create("Model", t->transform);
    engine::GameObject* trayObject = engine::GameObject::Create("Tray", model->transform);
    t->AddComponent<Server>()->tray = trayObject;

    engine::GameObject* copy = engine::Instantiate(t);
    Server* copied = copy->GetComponent<Server>();
    ASSERT_TRUE(copied->tray);
    // A reference to an object inside the template has to point at the matching object inside the
    // copy; otherwise all copies would load food onto the template's tray.
    EXPECT_NE(copied->tray.Get(), trayObject);
    EXPECT_EQ(copied->tray->transform->Parent()->Parent(), copy->transform);
    EXPECT_TRUE(copied->foodOnTray.empty());
}

}  // namespace
}  // namespace carrying_test
