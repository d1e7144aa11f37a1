#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Signed bearer tokens (HS256) for the chat server's address and the report
// page: header.claims.signature, each Base64url without padding. Stateless;
// any thread.
class JwtHelper {
public:
    // Valid for 360 days.
    static constexpr std::int64_t LifetimeSeconds = 31104000;

    // Claims "sub" (user id), "iss" (game id), "iat" and "exp" (seconds since
    // 1970, UTC clock), then "social_id" when one is given and not empty.
    static std::string GenerateJwtToken(const std::string& userId, const std::string& gameId,
                                        const std::string& gameSecret,
                                        const std::optional<std::string>& socialId = std::nullopt);

    // Compact JSON objects in insertion order; keys and string values are
    // JSON-escaped.
    static std::string SerializeJson(const std::vector<std::pair<std::string, std::string>>& map);
    using ClaimValue = std::variant<std::string, std::int64_t>;
    static std::string SerializeJson(const std::vector<std::pair<std::string, ClaimValue>>& map);

    static std::string Base64UrlEncode(const std::string& text);
    static std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes);
    // The Base64url HMAC-SHA256 of `input` keyed with `secret`.
    static std::string CreateSignature(const std::string& input, const std::string& secret);
};
