#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// A key/value pair the backend hands out in the open response and wants back
// in every request.
struct MirrorData {
    std::optional<std::string> key;
    std::optional<std::string> value;
};
void to_json(nlohmann::json& json, const MirrorData& data);
void from_json(const nlohmann::json& json, MirrorData& data);

// The envelope every backend record carries: device, application, session and
// attribution facts. Field names are the JSON names; times are ms since 1970.
struct BaseData {
    std::string platform = "android";
    std::string idfa;
    std::string idfv;
    std::string bundle;
    std::string lang;
    std::string app_version;
    std::string build_number;
    std::string device_cpu_arch;
    std::string os_version;
    std::string sdk_version;
    std::string mendora_version;
    std::string device_model;
    std::string user_tag;
    std::int64_t create_date = 0;
    std::int64_t session_id = 0;
    std::int64_t real_session_id = 0;
    float real_time_since_start_up = 0.0f;
    std::int64_t first_install_time = 0;
    std::int64_t install_time = 0;
    std::string timezone_offset;
    std::string user_id;
    std::string tarvelon_id;
    std::string consent_status;
    std::int32_t order = 0;
    std::vector<MirrorData> mirror_data;
    std::string adid;
    std::string network_name;
    std::string campaign_name;
    std::string adgroup_name;
    std::string creative_name;
    double ua_cost = 0.0;
    std::string locale;

    virtual ~BaseData() = default;

    // Sets every field from the SDK core (and the device), with `sessionId`;
    // takes the core's next event order. Without a core only the device and
    // application facts are filled.
    void FillBaseData(std::int64_t sessionId);
    // Re-reads only the fields that change during a session.
    void RefreshBaseData();

    // The record as its JSON object (derived records add their own members).
    virtual void ToJson(nlohmann::json& json) const;
    std::string ToJsonString() const;
};
