#pragma once

#include <string>

#include "platform/Component.h"

// Counts the customer orders of the resource-based levels' scripted start,
// saved and capped at MaxCount.
class CustomerOrderTracker : public engine::Component {
public:
    static inline const std::string CUSTOMER_ORDER_COUNT = "customer_order_count";
    static constexpr int MaxCount = 8;

    // Process-wide as the game reads it; loaded by every tracker's Awake.
    static inline int customerOrderCount = 0;

    void Awake() override;

    // Counts one order and returns the count; from MaxCount on nothing is
    // counted or saved.
    static int GetOrderCount();
    // Reads the saved count again (0 when absent or unreadable).
    static void Load();
    static void Reset() { customerOrderCount = 0; }
};
