#pragma once

#include <string>

#include "platform/Component.h"

// The player's profile.
class ProfileManager : public engine::Component {
public:
    // Written to the save file by every full save. Process-wide: tests set
    // them back themselves.
    static inline std::string playerName;
    static inline std::string playerCountry;
};
