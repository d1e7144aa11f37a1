/*
 * Moves a customer through its visit: wait for a table, walk, sit, order, eat and leave. Each
 * Update returns null to stay or a new state to hand over to, passing customer, platform and table
 * along. The table is reserved when walking is chosen, full on sitting and empty once leaving is
 * chosen. Timers, tweens and the eating coroutine do not switch states themselves; they set a flag
 * that a later Update reads. Those callbacks hold the state weakly, so a shared_ptr must own it
 * before Start runs.
 */
#include "core/service/CustomerStates.h"

#include "core/GameManager.h"
#include "core/RemoteConfigLoader.h"
#include "core/SceneLoader.h"
#include "core/carrying/Player.h"
#include "core/carrying/Server.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/service/Customer.h"
#include "core/service/CustomerBase.h"
#include "core/service/PlatformBase.h"
#include "core/service/RivalCustomer.h"
#include "core/service/TableBase.h"
#include "core/service/VipCustomer.h"
#include "core/service/WaiterBase.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SameBits.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "rewards/BoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace v2::customer {
namespace {

void SetBool(CustomerBase* c, const char* name, bool value) {
    if (c && c->animator) c->animator->SetBool(name, value);
}

// Sends the agent to the walkable point nearest `point` within `range`; a
// failed sample leaves the destination as it was.
void WalkTo(CustomerBase* c, engine::Vector3 point, float range) {
    engine::NavMeshHit hit;
    if (!c->agent || !engine::NavMesh::SamplePosition(point, range, &hit)) return;
    // A disabled agent keeps its old destination, so callers must enable it first.
    if (c->agent->IsActiveAndEnabled()) c->agent->SetDestination(hit.position);
}

engine::SpriteRenderer* BubbleRenderer(CustomerBase* c) {
    engine::GameObject* bubble = c ? c->GetOrderSpriteGO() : nullptr;
    return bubble ? bubble->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// The bound is inclusive: at the default serveDistance of 3.0, a server exactly 3.0 away can still
// hand food over.
bool WithinServeDistance(engine::Vector3 position, const CustomerBase& customer) {
    return engine::Vector3::Distance(position, customer.transform->Position()) <=
           CustomerBase::serveDistance;
}

}  // namespace

BaseState::BaseState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : c(customer), p(platform), t(table) {}

// ---- Idle ----

IdleState::IdleState(CustomerBase* customer, PlatformBase* platform, float timeoutSeconds)
    : BaseState(customer, platform), timeout(timeoutSeconds) {}

void IdleState::Start() {
    if (c) c->state = CustomerState::IDLE;
}

std::shared_ptr<IState> IdleState::Update() {
    if (!c || !p) return nullptr;
    TableBase* table = p->GetAvailableTable();
    if (!table) return nullptr;
    if (c->state == CustomerState::IDLE) {
        timeout -= engine::Time::deltaTime;
        if (timeout < 0.0f) return std::make_shared<LeaveState>(c.Get(), p.Get(), nullptr);
    }
    // MoveState's constructor reserves the table within this call, leaving no frame in which it is
    // chosen but unreserved.
    return std::make_shared<MoveState>(c.Get(), p.Get(), table);
}

// ---- Walk to the table ----

MoveState::MoveState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : BaseState(customer, platform, table) {
    if (t) t->SetReserved();
}

void MoveState::Start() {
    if (!c || !t) return;
    WalkTo(c.Get(), t->SitPoint(), engine::NavMesh::kInfinity);
    SetBool(c.Get(), "isWalking", true);
    // Recorded before InstantiateVipSign, which takes no argument, so an override can find the
    // table through the customer.
    c->table = t.Get();
    c->InstantiateVipSign();
}

void MoveState::Exit() {
    // The sitting tween moves the transform directly, and an enabled agent would compete for it.
    // LeaveState enables it again.
    if (c && c->agent) c->agent->SetEnabled(false);
}

std::shared_ptr<IState> MoveState::Update() {
    CustomerBase* customer = c.Get();
    TableBase* table = t.Get();
    if (!customer || !table) return nullptr;
    // Strictly under the limit: at the default sitDistance of 2.0, a customer 1.9 away sits down
    // and one at 2.0 keeps walking. The sitting tween covers the rest.
    if (engine::Vector3::Distance(customer->transform->Position(), table->SitPoint()) <
        CustomerBase::sitDistance)
        return std::make_shared<SitState>(customer, p.Get(), table);
    return nullptr;
}

// ---- Sit ----

SitState::SitState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : BaseState(customer, platform, table) {
    if (c) c->table = t.Get();
}

void SitState::Start() {
    if (!c || !t) return;
    t->SetFull();
    SetBool(c.Get(), "isWalking", false);
    engine::Transform* body = c->transform;
    engine::Tween::Move(body, t->SitPoint(), sitDuration);
    const engine::Vector3 look = t->LookPoint();
    engine::Ref<CustomerBase> customer = c;
    // Takes the customer's own height so the body turns without pitching: a look point of (4, 1,
    // 2) and a customer at height 0 give (4, 0, 2).
    auto lookPoint = [customer, look] {
        return engine::Vector3{look.x, customer ? customer->transform->Position().y : look.y,
                               look.z};
    };
    // The move to the seat runs alongside the first turn and can change the customer's height, so
    // the second turn computes its target again.
    engine::Tween::LookAt(body, lookPoint(), 1.0f).OnComplete([customer, lookPoint] {
        if (customer) engine::Tween::LookAt(customer->transform, lookPoint(), 1.0f);
    });
    std::weak_ptr<IState> self = weak_from_this();
    // Counted from Start: 1.0 s of sitting plus 0.1 to 0.2 s lets the customer order after 1.1 to
    // 1.2 s by default.
    GameManager::I()->InvokeDelegateRand(
        [self] {
            if (auto s = self.lock()) std::static_pointer_cast<SitState>(s)->canOrder = true;
        },
        sitDuration + waitBeforeOrderMinSeconds, sitDuration + waitBeforeOrderMaxSeconds, c.Get());
}

std::shared_ptr<IState> SitState::Update() {
    if (canOrder) return std::make_shared<OrderState>(c.Get(), p.Get(), t.Get());
    return nullptr;
}

// ---- Order ----

OrderState::OrderState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : BaseState(customer, platform, table), cam(engine::GameObject::FindWithTag("MainCamera")) {}

// Covers a state that is dropped without Exit having run.
OrderState::~OrderState() {
    Unsubscribe();
}

void OrderState::Subscribe() {
    if (!c) return;
    std::weak_ptr<IState> self = weak_from_this();
    goldenStartedHandle_ = GoldenBurgerBoostManager::onGoldenBurgerActivatedForCustomers.Subscribe(
        c.Get(), [self](engine::GameObject* food, std::string sprite) {
            if (auto s = self.lock())
                std::static_pointer_cast<OrderState>(s)->OnGoldenFoodStarted(food, sprite);
        });
    goldenEndedHandle_ =
        GoldenBurgerBoostManager::onGoldenBurgerDeactive.Subscribe(c.Get(), [self](LandType) {
            if (auto s = self.lock()) std::static_pointer_cast<OrderState>(s)->OnGoldenFoodEnded();
        });
}

// Can run several times for one state: after serving, on Exit and in the destructor. Unsubscribing
// must therefore accept a handle that was already released.
void OrderState::Unsubscribe() {
    GoldenBurgerBoostManager::onGoldenBurgerActivatedForCustomers.Unsubscribe(goldenStartedHandle_);
    GoldenBurgerBoostManager::onGoldenBurgerDeactive.Unsubscribe(goldenEndedHandle_);
}

// With isResourceBased set, customers other than rivals alternate between the first two foods
// while the order count is 7 or less: a count of 4 gives index 0 and 5 gives 1. If that index has
// no food, as 1 on a platform with a single food, or the count is 8 or more, the draw is random.
// An empty list also gives 0, so the caller must check for it.
int OrderState::GetRandomIndex() {
    const int count = p ? static_cast<int>(p->foods.size()) : 0;
    if (count <= 0) return 0;
    if (SceneLoader::isResourceBased && !dynamic_cast<RivalCustomer*>(c.Get())) {
        const int counted = CustomerOrderTracker::GetOrderCount();
        if (counted <= 7 && counted % 2 < count) return counted % 2;
    }
    return engine::Random::Range(0, count);
}

// Runs at the start of the wait and again when a golden boost ends, so OnOrderSet can fire more
// than once for one customer.
void OrderState::SetOrder() {
    if (!c || !p) return;
    const int index = GetRandomIndex();
    // Index 0 would be out of range here. A customer left without an order cannot be served, since
    // ServerServeFood stops on a null orderedFood.
    if (p->foods.empty()) {
        engine::Log::Warning("Platform " + EnumName(p->platformType) + " has no food to order");
        c->orderedFood = nullptr;
        return;
    }
    c->orderedFood = p->foods[static_cast<std::size_t>(index)];
    if (!c->GetOrderSpriteGO()) return;
    if (auto* customer = dynamic_cast<Customer*>(c.Get()))
        Customer::OnOrderSet.Invoke(customer, c->orderedFood.Get());
    c->orderedFoodIndex = index;
}

void OrderState::Start() {
    if (!c || !p) return;
    Subscribe();
    // IsAvailable depends on this value, so from here the platform can offer the customer to a
    // waiter.
    c->state = CustomerState::WANTS_TO_ORDER;
    SetOrder();
    engine::GameObject* bubble = c->GetOrderSpriteGO();
    // Without a bubble or renderer the order still stands and can be served; only the picture, the
    // pulse and the event below are skipped.
    if (!bubble || !BubbleRenderer(c.Get())) return;
    bubble->SetActive(true);
    if (auto* customer = dynamic_cast<Customer*>(c.Get());
        customer && c->orderedFoodIndex < static_cast<int>(customer->orderSprites.size()))
        c->SetOrderSprite(customer->orderSprites[static_cast<std::size_t>(c->orderedFoodIndex)]);
    bubble->transform->SetLocalScale({0.5f, 0.5f, 0.5f});
    // Pulses the bubble between scale 0.5 and 0.6, one second each way, repeating without end.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(bubble->transform, 0.6f, 1.0f))
        .Append(engine::Tween::Scale(bubble->transform, 0.5f, 1.0f))
        .SetLoops(-1)
        .SetTarget(bubble->transform);
    // Raised after the ordinary picture is set, so a listener that changes the picture is not
    // overwritten here.
    GoldenBurgerBoostManager::onCustomerOrderStateStarted.Invoke(bubble, p->landType);
}

void OrderState::Exit() {
    Unsubscribe();
}

bool OrderState::CanBeServed() const {
    return c && c->state == CustomerState::WANTS_TO_ORDER;
}

bool OrderState::IsUnitClose(engine::Vector3 position) const {
    const CustomerBase* customer = c.Get();
    return customer && WithinServeDistance(position, *customer);
}

// Nothing in one update frees an object before the frame ends, so the customer
// (and its waiter) found alive at the top stay alive to the end: each is
// checked once rather than at every use.
std::shared_ptr<IState> OrderState::Update() {
    CustomerBase* customer = c.Get();
    if (!customer) return nullptr;
    if (engine::GameObject* bubble = customer->GetOrderSpriteGO()) TiltBubble(*customer, *bubble);
    // Must precede the state test below: after the handover the state is SERVED, and that early
    // return would keep the customer from ever eating.
    if (shouldGoToNextState) return std::make_shared<EatState>(customer, p.Get(), t.Get());
    if (customer->state != CustomerState::WANTS_TO_ORDER) return nullptr;

    Server* player = customer->GetPlayer();
    // The player comes first; the waiter is tried only while the player is absent or out of range.
    if (player && WithinServeDistance(player->transform->Position(), *customer)) {
        ServerServeFood(player);
    } else if (WaiterBase* waiter = customer->waiter.Get();
               waiter && WithinServeDistance(waiter->transform->Position(), *customer)) {
        ServerServeFood(waiter);
    }

    // Tested again because serving may just have changed the state to SERVED. The timeout runs
    // only while a waiter is serving; until then the wait has no limit.
    if (customer->state == CustomerState::WANTS_TO_ORDER &&
        customer->serveState == ServeState::WAITER_SERVING) {
        serveTimeOutSeconds -= engine::Time::deltaTime;
        if (serveTimeOutSeconds < 0.0f)
            return std::make_shared<LeaveState>(customer, p.Get(), t.Get());
    }
    return nullptr;
}

// Asked every frame of the wait, mostly of a customer sitting still. The tilt
// sets the bubble's local rotation to a function of the customer's rotation
// and the bubble's parent's, so with both placements and the bubble's own
// rotation as the last tilt left them it would change nothing.
void OrderState::TiltBubble(const CustomerBase& customer, engine::GameObject& bubble) {
    engine::Transform* sign = bubble.transform;
    const std::uint64_t customerStamp = customer.transform->WorldStamp();
    const engine::Transform* parent = sign->Parent();
    const std::uint64_t parentStamp = parent ? parent->WorldStamp() : 0;
    if (customerStamp == tilt_.customerStamp && parentStamp == tilt_.parentStamp &&
        engine::SameBits(sign->LocalRotation(), tilt_.local))
        return;
    const engine::Quaternion q = customer.transform->Rotation();
    sign->SetEulerAngles({30.0f, q.y, q.z});
    // The rotation is read back from the transform because the next comparison is bit for bit and
    // needs the value actually held there.
    tilt_ = {customerStamp, parentStamp, sign->LocalRotation()};
}

// Takes the ordered food off the server's tray, gives it to the table and lets it fly to the serve
// point. The early returns leave customer and table unchanged, so the call can be repeated each
// frame.
void OrderState::ServerServeFood(Server* server) {
    // Asked every frame a server stands close, mostly without the food:
    // each reference is checked once on the way to that answer.
    const CustomerBase* customer = c.Get();
    if (!server || !customer || !t) return;
    const engine::GameObject* ordered = customer->orderedFood.Get();
    if (!ordered) return;
    engine::GameObject* food = server->RemoveFoodOnTray(ordered);
    if (!food) return;
    const PlatformType type = p ? p->platformType : PlatformType::Burger;
    // GetPlayer may return null, but server is known not to be, so a match means the player
    // carried the food.
    if (server == c->GetPlayer()) {
        engine::Haptics::Light();
        v2::Player::onPlayerServedFood.Invoke(type);
        GoldenBurgerBoostManager::onFoodServed.Invoke();
    }
    if (dynamic_cast<VipCustomer*>(c.Get()))
        BoostManager::onVipCustomerServed.Invoke(c->gameObject, server, c->isFromSpeedBoost);

    food->transform->SetParent(t->transform);
    // EatState destroys the food through this reference during the meal.
    t->foodOnTable = food;
    // Set before the flight begins, so the next update neither takes a second piece nor counts
    // down the timeout.
    c->state = CustomerState::SERVED;
    if (!dynamic_cast<RivalCustomer*>(c.Get())) ++PlatformBase::customersServed;
    // A golden boost that starts or ends from here on must not alter an order already filled.
    Unsubscribe();

    engine::Tween::Kill(food->transform);
    const engine::Vector3 serve = t->ServePoint();
    std::weak_ptr<IState> self = weak_from_this();
    engine::Ref<engine::GameObject> served = food;
    engine::Ref<Server> carrier = server;
    // The flight takes 0.5 s; a small bounce and a full turn follow. The flag is set as the flight
    // ends, so eating may begin during the bounce. Food and carrier are checked because either may
    // be gone by then.
    engine::Tween::Jump(food->transform, serve, 3.0f, 1, 0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, served, carrier, serve] {
            if (served) {
                engine::Tween::Jump(served->transform, serve, 0.4f, 1, 0.3f);
                engine::Tween::RotateLocal(served->transform, {0.0f, 0.0f, 360.0f}, 0.5f,
                                           engine::RotateMode::AddLocal);
            }
            if (auto s = self.lock())
                std::static_pointer_cast<OrderState>(s)->shouldGoToNextState = true;
            if (carrier) carrier->RepositionFoodOnPlate();
        });
}

void OrderState::OnGoldenFoodStarted(engine::GameObject* goldenFood, const std::string& sprite) {
    if (!c || !p) return;
    for (LandType land : GoldenBurgerBoostManager::goldenBurgerActiveLands) {
        // The flag makes a repeated activation, or a land listed twice, change nothing until the
        // boost ends.
        if (land != p->landType || isSpriteGold) continue;
        isSpriteGold = true;
        c->orderedFood = goldenFood;
        if (engine::GameObject* bubble = c->GetOrderSpriteGO()) {
            GoldenBurgerBoostManager::onCustomerOrderStateStarted.Invoke(bubble, land);
            c->SetOrderSprite(sprite);
        }
    }
}

void OrderState::OnGoldenFoodEnded() {
    if (!c) return;
    onGoldenBurgerBoostFinished.Invoke(c->GetOrderSpriteGO());
    isSpriteGold = false;
    // Draws afresh instead of restoring the earlier food, so the customer may now want something
    // else.
    SetOrder();
    if (auto* customer = dynamic_cast<Customer*>(c.Get());
        customer && c->orderedFoodIndex < static_cast<int>(customer->orderSprites.size()))
        c->SetOrderSprite(customer->orderSprites[static_cast<std::size_t>(c->orderedFoodIndex)]);
}

// ---- Eat ----

EatState::EatState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : BaseState(customer, platform, table) {}

// Must run before Eat starts, which reads these pauses from the state. Without a config the class
// defaults stay in force.
void EatState::InitRemoteConfig() {
    if (auto config = RemoteConfigLoader::GetCustomerConfig()) {
        waitBeforeEatMinSeconds = config->waitBeforeEatMinSeconds;
        waitBeforeEatMaxSeconds = config->waitBeforeEatMaxSeconds;
        waitAfterEatBeforeFeedbackSeconds = config->waitAfterEatBeforeFeedbackSeconds;
        waitAfterFeedbackBeforeLeaveSeconds = config->waitAfterFeedbackBeforeLeaveSeconds;
    }
}

void EatState::Start() {
    if (!c) return;
    c->state = CustomerState::EATING;
    InitRemoteConfig();
    if (t) t->DisableVipSign();
    if (auto* capsule = c->GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    if (auto* renderer = BubbleRenderer(c.Get())) renderer->sprite.clear();
    if (engine::GameObject* bubble = c->GetOrderSpriteGO()) bubble->SetActive(false);
    c->StartCoroutine(Eat(std::static_pointer_cast<EatState>(shared_from_this())));
}

engine::Routine EatState::Eat(std::weak_ptr<EatState> weak) {
    float m = 1.0f;
    // Accepting only a positive multiplier keeps the divisions below from dividing by zero.
    if (SpeedBoostManager::isSpeedBoostActive &&
        SpeedBoostManager::customerSpeedBoostMultiplier > 0.0f)
        m = SpeedBoostManager::customerSpeedBoostMultiplier;
    float pause = 0.0f;
    if (auto s = weak.lock())
        pause = engine::Random::Range(s->waitBeforeEatMinSeconds, s->waitBeforeEatMaxSeconds);
    co_await engine::WaitForSeconds(pause / m);

    if (auto s = weak.lock(); s && s->c) {
        SetBool(s->c.Get(), "isEating", true);
        if (engine::GameObject* particle = s->c->GetEatParticle()) {
            engine::GameObject* fx =
                engine::Instantiate(particle, s->c->transform->Position() + engine::Vector3::up(),
                                    particle->transform->Rotation());
            engine::Destroy(fx, 4.0f / m);
        }
        pause = s->waitAfterEatBeforeFeedbackSeconds;
    }
    co_await engine::WaitForSeconds(pause / m);

    if (auto s = weak.lock(); s && s->c) {
        SetBool(s->c.Get(), "isVictory", true);
        // Clears the table while this customer still holds it; LeaveState's constructor then marks
        // it empty.
        if (s->t && s->t->foodOnTable) {
            engine::Destroy(s->t->foodOnTable.Get());
            s->t->foodOnTable = nullptr;
        }
        pause = s->waitAfterFeedbackBeforeLeaveSeconds;
    }
    co_await engine::WaitForSeconds(pause / m);

    if (auto s = weak.lock(); s && s->c) {
        SetBool(s->c.Get(), "isVictory", false);
        s->shouldGoToNextState = true;
        s->c->SpawnMoney();
    }
}

std::shared_ptr<IState> EatState::Update() {
    if (shouldGoToNextState) return std::make_shared<LeaveState>(c.Get(), p.Get(), t.Get());
    return nullptr;
}

// ---- Leave ----

LeaveState::LeaveState(CustomerBase* customer, PlatformBase* platform, TableBase* table)
    : BaseState(customer, platform, table) {
    // Done in the constructor, so the table is freed in the same update that decides to leave.
    if (t) t->SetEmpty();
}

void LeaveState::Start() {
    if (!c) return;
    c->state = CustomerState::LEAVING;
    // MoveState::Exit disabled the agent, and WalkTo ignores a disabled one, so this must come
    // before the walk.
    if (c->agent) c->agent->SetEnabled(true);
    if (auto* renderer = BubbleRenderer(c.Get())) renderer->sprite.clear();
    if (p && p->exitPosition) WalkTo(c.Get(), p->exitPosition->transform->Position(), 100.0f);
    SetBool(c.Get(), "isWalking", true);
    engine::Ref<CustomerBase> customer = c;
    // The successor is queued after this delay, 0.5 s by default, without waiting for the customer
    // to reach the exit.
    GameManager::I()->InvokeDelegate(
        [customer] {
            if (customer) customer->RemoveFromPlatfromEnqueueNew();
        },
        Customer::removeFromPlatformDelay, c.Get());
}

std::shared_ptr<IState> LeaveState::Update() {
    CustomerBase* customer = c.Get();
    PlatformBase* platform = p.Get();
    if (!customer || !platform) return nullptr;
    const engine::GameObject* exit = platform->exitPosition.Get();
    if (!exit) return nullptr;
    if (engine::Vector3::Distance(customer->transform->Position(), exit->transform->Position()) <
        ExitDistance)
        engine::Destroy(customer->gameObject);
    // Destruction leads to OnDestroy, which queues the successor if the delayed call has not done
    // so yet.
    return nullptr;
}

}  // namespace v2::customer
