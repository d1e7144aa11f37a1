/*
 * Creates its waiters at start and answers food pickup requests with the waiters' point.
 */
#include "growth/rival/RivalSidePlatform.h"

void RivalSidePlatform::Start() {
    for (int i = 0; i < WaiterCount; ++i) InstantiateWaiter();
}

engine::Vector3 RivalSidePlatform::GetFoodPickupPoint(int index) {
    return WaiterFoodPickupPoint(index);
}
