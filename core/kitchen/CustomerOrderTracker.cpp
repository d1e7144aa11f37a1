/*
 * Keeps the order count in memory and writes each increase to the save file.
 */
#include "core/kitchen/CustomerOrderTracker.h"

#include <algorithm>

#include "platform/SaveFile.h"

void CustomerOrderTracker::Awake() {
    Load();
}

void CustomerOrderTracker::Load() {
    // A damaged or hand-edited value outside 0..8 is brought back in range.
    customerOrderCount =
        std::clamp(engine::SaveFile().Load<int>(CUSTOMER_ORDER_COUNT, 0), 0, MaxCount);
}

int CustomerOrderTracker::GetOrderCount() {
    // The seventh call from zero saves 7 and the eighth saves 8; later calls return 8 without
    // touching the file.
    if (customerOrderCount >= MaxCount) {
        customerOrderCount = MaxCount;
        return MaxCount;
    }
    customerOrderCount += 1;
    engine::SaveFile().Save(CUSTOMER_ORDER_COUNT, customerOrderCount);
    return customerOrderCount;
}
