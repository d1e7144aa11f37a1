#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

enum class TableState { empty = 0, reserved = 1, full = 2 };

// Where one customer sits, looks, is served and eats. Platforms collect their
// tables from OnTableActivated, raised when a table starts.
class TableBase : public engine::Component {
public:
    static inline engine::Event<TableBase*> OnTableActivated;

    // Scene points; any may be absent on a bare table, which then reads as
    // the table's own position.
    engine::Ref<engine::GameObject> sitPosition;
    engine::Ref<engine::GameObject> lookPosition;
    engine::Ref<engine::GameObject> servePosition;
    // The served food while a customer eats; absent otherwise.
    engine::Ref<engine::GameObject> foodOnTable;
    // The VIP sign of the current variant; may be absent.
    engine::Ref<engine::GameObject> vipTableSign;
    PlatformType platformType = PlatformType::Burger;
    TableState state = TableState::empty;

    // Base scale of every VIP sign.
    static constexpr float VipSignScale = 0.005f;

    bool IsEmpty() const { return state == TableState::empty; }
    void SetReserved() { state = TableState::reserved; }
    void SetFull() { state = TableState::full; }
    void SetEmpty() { state = TableState::empty; }

    void EnableVipSign();
    void DisableVipSign();

    engine::Vector3 SitPoint() const;
    engine::Vector3 LookPoint() const;
    engine::Vector3 ServePoint() const;
};
