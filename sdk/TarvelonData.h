#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// What the SDK actually posts: the record's JSON as text inside a small
// transport wrapper.
struct TarvelonData {
    std::string data;                     // the record's JSON text
    std::int64_t current_session_id = 0;  // the current session's start time
    bool is_offline = false;
    bool is_fail = false;

    // Sent at once (open, user, health check): not offline, not failed.
    static TarvelonData Wrap(std::string recordJson, std::int64_t currentSessionId);
    std::string ToJsonString() const;
    // ToJsonString's text around a record text already escaped as a JSON
    // string: the send queue keeps each entry's, so a retry escapes nothing.
    static std::string WrapEscaped(std::string_view escapedData, std::int64_t currentSessionId,
                                   bool isOffline, bool isFail);
};
void to_json(nlohmann::json& json, const TarvelonData& data);
void from_json(const nlohmann::json& json, TarvelonData& data);

// A request waiting in the send queue; the JSON property names are its field
// names (the queue file relies on them).
struct TarvelonRequest {
    std::string url;
    std::string data;  // the record's JSON, serialised when the request was made
    std::int32_t tryCount = 0;
    std::int64_t lastTryTS = 0;   // ms since 1970
    bool isOffline = false;       // the last attempt failed with a connection error
    std::int32_t statusCode = 0;  // the last failed attempt's HTTP status; 0 for none
    // The send queue's name for the entry in its journal; 0 until the queue
    // stores it. Not part of the record's JSON.
    std::uint64_t journalId = 0;

    static TarvelonRequest Create(std::string url, std::string recordJson);
};
void to_json(nlohmann::json& json, const TarvelonRequest& request);
void from_json(const nlohmann::json& json, TarvelonRequest& request);
