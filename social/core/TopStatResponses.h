/*
 * Reads the rows of the team and player top lists. TopStatEntry holds the shared members and their
 * keys; each row type derives from it, adds its team or player, and runs the shared key list
 * before its own.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "social/core/Player.h"
#include "social/core/TeamResponses.h"

namespace TarvelonSocial::Model {

// The members both top-stat rows start with.
struct TopStatEntry {
    std::string Name;
    std::string StatMetaId;
    std::int64_t ScheduleId = 0;
    std::string Dimension;
    std::int64_t Value = 0;

    // No RecordName stands beside this list, so the base alone doesn't meet WireRecord; the
    // derived rows do.
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("name", r.Name);
        f("stat_meta_id", r.StatMetaId);
        f("schedule_id", r.ScheduleId);
        f("dimension", r.Dimension);
        f("value", r.Value);
    }
};

struct TeamTopStatEntry : TopStatEntry {
    TeamResponse Team;

    static constexpr const char* RecordName = "team top stat";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        // Qualified because the row's own Fields hides the base's; without this call the five
        // shared keys would be skipped.
        TopStatEntry::Fields(r, f);
        f("team", r.Team);
    }
};

struct PlayerTopStatEntry : TopStatEntry {
    Model::Player Player;

    static constexpr const char* RecordName = "player top stat";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        TopStatEntry::Fields(r, f);
        f("player", r.Player);
    }
};

using TeamTopStatResponse = std::vector<TeamTopStatEntry>;
using PlayerTopStatResponse = std::vector<PlayerTopStatEntry>;

}  // namespace TarvelonSocial::Model
