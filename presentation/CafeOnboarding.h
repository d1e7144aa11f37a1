#pragma once

#include <string>

// The tutorial's saved cafe step, under the save key CafeOnboardingKey
// (absent means INIT).
enum class CafeOnboarding { INIT = 0, UNLOCKED = 1, COMPLETED = 2 };

inline const std::string CafeOnboardingKey = "CafeOnboarding";
