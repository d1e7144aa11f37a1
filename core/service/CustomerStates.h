#pragma once

#include <cstdint>
#include <memory>

#include "core/IState.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class CustomerBase;
class PlatformBase;
class Server;
class TableBase;

namespace v2::customer {

// Shared by every customer state: the customer, its platform and its table
// (absent for the idle state). Any of them may be destroyed while the state
// runs; each state then does nothing harmful.
class BaseState : public IState {
public:
    engine::Ref<CustomerBase> c;
    engine::Ref<PlatformBase> p;
    engine::Ref<TableBase> t;

    BaseState(CustomerBase* customer, PlatformBase* platform, TableBase* table = nullptr);
    void Start() override {}
    void Exit() override {}
    std::shared_ptr<IState> Update() override { return nullptr; }
};

class IdleState : public BaseState {
public:
    float timeout = 120.0f;

    IdleState(CustomerBase* customer, PlatformBase* platform, float timeoutSeconds = 120.0f);
    void Start() override;
    std::shared_ptr<IState> Update() override;
};

class MoveState : public BaseState {
public:
    // Reserves the table at once.
    MoveState(CustomerBase* customer, PlatformBase* platform, TableBase* table);
    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
};

class SitState : public BaseState {
public:
    bool canOrder = false;
    float sitDuration = 1.0f;
    float waitBeforeOrderMinSeconds = 0.1f;
    float waitBeforeOrderMaxSeconds = 0.2f;

    SitState(CustomerBase* customer, PlatformBase* platform, TableBase* table);
    void Start() override;
    std::shared_ptr<IState> Update() override;
};

class OrderState : public BaseState {
public:
    // Raised with the order bubble when a golden-food boost ends during the wait.
    static inline engine::Event<engine::GameObject*> onGoldenBurgerBoostFinished;

    engine::Ref<engine::GameObject> cam;
    bool shouldGoToNextState = false;
    float serveTimeOutSeconds = 120.0f;
    bool isSpriteGold = false;

    OrderState(CustomerBase* customer, PlatformBase* platform, TableBase* table);
    ~OrderState() override;
    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;

    bool CanBeServed() const;
    bool IsUnitClose(engine::Vector3 position) const;
    void ServerServeFood(Server* server);
    int GetRandomIndex();

private:
    void SetOrder();
    void Subscribe();
    void Unsubscribe();
    void OnGoldenFoodStarted(engine::GameObject* goldenFood, const std::string& sprite);
    void OnGoldenFoodEnded();
    void TiltBubble(const CustomerBase& customer, engine::GameObject& bubble);
    engine::EventHandle goldenStartedHandle_;
    engine::EventHandle goldenEndedHandle_;

    // What the bubble's last tilt was derived from and what it left: the
    // customer's and the bubble's parent's world stamps (a stamp names one
    // transform in one placement; 0 for no parent) and the bubble's local
    // rotation after it. While all three hold, the tilt would write the
    // rotation the bubble has. customerStamp 0: never tilted.
    struct BubbleTilt {
        std::uint64_t customerStamp = 0;
        std::uint64_t parentStamp = 0;
        engine::Quaternion local;
    };
    BubbleTilt tilt_;
};

class EatState : public BaseState {
public:
    bool shouldGoToNextState = false;
    float waitBeforeEatMinSeconds = 0.01f;
    float waitBeforeEatMaxSeconds = 0.01f;
    float waitAfterEatBeforeFeedbackSeconds = 2.0f;
    float waitAfterFeedbackBeforeLeaveSeconds = 1.5f;

    EatState(CustomerBase* customer, PlatformBase* platform, TableBase* table);
    void Start() override;
    std::shared_ptr<IState> Update() override;
    void InitRemoteConfig();

private:
    static engine::Routine Eat(std::weak_ptr<EatState> self);
};

class LeaveState : public BaseState {
public:
    // Empties the table at once.
    LeaveState(CustomerBase* customer, PlatformBase* platform, TableBase* table = nullptr);
    void Start() override;
    std::shared_ptr<IState> Update() override;

    // How close to the exit a customer is removed.
    static constexpr float ExitDistance = 2.0f;
};

}  // namespace v2::customer
