#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "social/core/SocialBaseData.h"
#include "social/core/WireRecord.h"

namespace TarvelonSocial::Model {

struct Honor {
    std::int32_t id = 0;
    std::string name;
    std::string description;
    std::string social_id;  // who unlocked it
    std::string player_name;
    std::int64_t unlocked_at = 0;  // as the backend sends it

    static constexpr const char* RecordName = "honor";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.id);
        f("name", r.name);
        f("description", r.description);
        f("social_id", r.social_id);
        f("player_name", r.player_name);
        f("unlocked_at", r.unlocked_at);
    }
};

// The list answer is a bare JSON array.
using HonorWallResponse = std::vector<Honor>;

struct HonorWallGrantRequest : SocialBaseData {
    std::int32_t id = 0;  // the honour to grant
    void ToJson(nlohmann::json& json) const override;
};

// The grant's answer; its content is ignored.
struct HonorWallGrantResponse {
    static constexpr const char* RecordName = "honor grant";
    template <class R, class F>
    static void Fields(R&, F&) {}
};

}  // namespace TarvelonSocial::Model
