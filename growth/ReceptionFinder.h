#pragma once

#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "platform/Ref.h"

class Reception;

// Finds the reception desk of a platform type among the scene's desks.
class ReceptionFinder : public Singleton<ReceptionFinder> {
public:
    static constexpr std::string_view TypeName = "ReceptionFinder";

    // Scene value; destroyed desks read as absent.
    std::vector<engine::Ref<Reception>> receptions;

    // The first desk of the type, or null.
    Reception* GetReception(PlatformType type) const;
};
