#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/BaseData.h"

// The records posted to the publisher backend: the envelope plus their own
// members (JSON names as the fields). Each Create fills the envelope for the
// current session (its start time as session_id).

// One session of play; its start time is also the session id.
struct SessionData : BaseData {
    std::int64_t start_time = 0;
    std::int64_t end_time = 0;

    // start_time = now; the envelope uses it as the session id.
    static SessionData Create();
    void ToJson(nlohmann::json& json) const override;
};

// Final: its text is written from its member list, which a derived record
// would have to extend.
struct EventData final : BaseData {
    static constexpr std::size_t Slots = 8;

    std::string type;
    std::int32_t level = 0;
    std::optional<std::string> level_id;
    std::int64_t level_time = 0;
    float ltv = 0.0f;
    // Slot i is sent as key_string{i+1} / value_string{i+1} and so on; an
    // unused slot is null (its int or double 0).
    std::array<std::optional<std::string>, Slots> key_string;
    std::array<std::optional<std::string>, Slots> value_string;
    std::array<std::optional<std::string>, Slots> key_int;
    std::array<std::int32_t, Slots> value_int{};
    std::array<std::optional<std::string>, Slots> key_double;
    std::array<double, Slots> value_double{};
    std::optional<std::string> custom_data;
    std::optional<std::string> user_state;

    static EventData Create();
    void ToJson(nlohmann::json& json) const override;
    std::string ToJsonString() const override;

private:
    void Members(RecordMembers& members) const;
};

struct OpenData : BaseData {
    bool is_old_user = false;
    bool gdpr_supported = false;
    std::optional<std::string> hash;
    std::optional<std::string> tc_string;
    nlohmann::json ios_age_range_data;      // null when none
    nlohmann::json android_age_range_data;  // null when none

    static OpenData Create();
    void ToJson(nlohmann::json& json) const override;
};

struct TransactionData : BaseData {
    std::string type;
    std::int64_t amount = 0;
    std::int64_t final_amount = 0;
    std::string source;
    std::int32_t level = 0;

    static TransactionData Create();
    void ToJson(nlohmann::json& json) const override;
};

struct MonitoringData : BaseData {
    std::vector<double> fpsLogs;
    std::vector<std::int32_t> currentLevelLog;
    std::int32_t systemMemory = 0;  // MB
    std::int32_t memoryUsage = 0;
    std::int32_t memoryUsagePercentage = 0;
    float sessionStartBatteryLevel = 0.0f;
    float sessionEndBatteryLevel = 0.0f;

    static MonitoringData Create();
    void ToJson(nlohmann::json& json) const override;
};

// Its `locale` is the envelope's.
struct NewUserRequest : BaseData {
    std::optional<std::string> tc_string;

    static NewUserRequest Create();
    void ToJson(nlohmann::json& json) const override;
};

// The envelope with `user_id` set to the core's user id.
struct ComplianceRequestData : BaseData {
    static ComplianceRequestData Create();
};

struct CcpaGdprStatusRequestData : BaseData {
    bool accepted = false;

    static CcpaGdprStatusRequestData Create(bool accepted);
    void ToJson(nlohmann::json& json) const override;
};

// All three consents given; nothing in this build sends it.
struct GDPRRequest : BaseData {
    bool gdpr_ad_consent = false;
    bool gdpr_analytics_consent = false;
    bool gdpr_privacy_consent = false;

    static GDPRRequest CreateGdprRequest(const std::string& idfa, const std::string& idfv);
    void ToJson(nlohmann::json& json) const override;
};

// The parent firm's player-id sync; nothing in this game sends it.
struct SyncHexarPlayerIdData : BaseData {
    std::string hexar_player_id;

    static SyncHexarPlayerIdData Create(std::string hexarPlayerId);
    void ToJson(nlohmann::json& json) const override;
};

// The answer of the user endpoint.
struct NewUserResponse {
    std::string user_id;
};
void from_json(const nlohmann::json& json, NewUserResponse& response);

// The answer of the health check.
struct HealthCheckResponse {
    std::int32_t retry_period = 300;  // s
    std::int32_t retry_count = 4;
};
void from_json(const nlohmann::json& json, HealthCheckResponse& response);
