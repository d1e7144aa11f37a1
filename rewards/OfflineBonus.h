#pragma once

#include "platform/Component.h"

// The earnings paid for the time away. Until they are built there is no
// earning to pay, so collecting pays nothing.
class OfflineBonus : public engine::Component {
public:
    // Hides the offline panel and pays the ad-multiplied earning.
    void CollectAdEarning() {}
};
