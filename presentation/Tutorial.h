#pragma once

#include <string_view>

#include "core/Singleton.h"

// The step-by-step tutorial.
class Tutorial : public Singleton<Tutorial> {
public:
    static constexpr std::string_view TypeName = "Tutorial";

    // While true the tutorial skips its steps; set when a stored level number
    // above 5 is loaded. Process-wide: tests set it back themselves.
    static inline bool skipTutorial = false;
};
