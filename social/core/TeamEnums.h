#pragma once

#include <cstdint>

namespace TarvelonSocial::Model {

enum class TeamMemberRole : std::int32_t {
    REQUESTED = 0,  // asked to join, not yet a member
    MEMBER = 1,
    COLEADER = 2,
    LEADER = 3,
};

enum class TeamType : std::int32_t {
    OPEN = 0,    // joining takes effect at once
    CLOSED = 1,  // joining creates a request that a leader accepts or rejects
};

// Other values may arrive in an integer; the stat converter refuses to write them.
enum class StatOp : std::int32_t { Incr = 0, Set = 1 };

}  // namespace TarvelonSocial::Model
