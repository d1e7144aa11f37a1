/*
 * Builds HS256 tokens: header and claims are written as compact JSON, each is Base64url-encoded,
 * the two are joined by a dot, and an HMAC of exactly that text is appended. Both kinds of map go
 * through one Serialize template and differ just in how a value is written. Nothing is kept
 * between calls, and the clock is the one input besides the arguments.
 */
#include "chat/JwtHelper.h"

#include <cstdio>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/crypto/Crypto.h"

namespace {

// A JSON string literal. Ids without quotes, backslashes or control
// characters come out as they went in, so such tokens match the unescaped
// form byte for byte.
void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and pass
                // as a control character. As 195 it is copied unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

template <class Map, class WriteValue>
std::string Serialize(const Map& map, const WriteValue& writeValue) {
    std::string out = "{";
    // The comma goes before each entry but the first, so an empty map gives {} and no comma
    // trails.
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        AppendQuoted(out, key);
        out += ':';
        writeValue(out, value);
    }
    out += '}';
    return out;
}

}  // namespace

std::string JwtHelper::GenerateJwtToken(const std::string& userId, const std::string& gameId,
                                        const std::string& gameSecret,
                                        const std::optional<std::string>& socialId) {
    const std::vector<std::pair<std::string, std::string>> header = {{"alg", "HS256"},
                                                                     {"typ", "JWT"}};
    // Ticks are counted from an earlier origin than 1970, so the epoch is subtracted first. The
    // division below drops the fraction: 1.9 seconds gives 1.
    const std::int64_t sinceEpoch =
        engine::Clock::UtcNow().Ticks() - engine::DateTime::UnixEpochTicks;
    const std::int64_t issuedAt = sinceEpoch / engine::TimeSpan::TicksPerSecond;
    // Held as integers so that the times are written as JSON numbers. An issuedAt of 1000 gives an
    // "exp" of 31105000.
    std::vector<std::pair<std::string, ClaimValue>> claims = {
        {"sub", userId}, {"iss", gameId}, {"iat", issuedAt}, {"exp", issuedAt + LifetimeSeconds}};
    if (socialId && !socialId->empty()) claims.emplace_back("social_id", *socialId);

    // The signature covers the encoded text, dot included. Sign and send this same string;
    // serializing again with another order or spacing would give a token that fails verification.
    const std::string signedPart =
        Base64UrlEncode(SerializeJson(header)) + "." + Base64UrlEncode(SerializeJson(claims));
    return signedPart + "." + CreateSignature(signedPart, gameSecret);
}

std::string JwtHelper::SerializeJson(const std::vector<std::pair<std::string, std::string>>& map) {
    return Serialize(map,
                     [](std::string& out, const std::string& value) { AppendQuoted(out, value); });
}

std::string JwtHelper::SerializeJson(const std::vector<std::pair<std::string, ClaimValue>>& map) {
    return Serialize(map, [](std::string& out, const ClaimValue& value) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            AppendQuoted(out, *text);
        } else {
            out += std::to_string(std::get<std::int64_t>(value));
        }
    });
}

std::string JwtHelper::Base64UrlEncode(const std::string& text) {
    return engine::Crypto::Base64Url(text);
}

std::string JwtHelper::Base64UrlEncode(const std::vector<std::uint8_t>& bytes) {
    // The explicit length keeps zero bytes inside the data. The view borrows the vector's memory
    // for the duration of the call.
    return engine::Crypto::Base64Url(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string JwtHelper::CreateSignature(const std::string& input, const std::string& secret) {
    // HmacSha256 takes the key first, the reverse of this method's parameters.
    return engine::Crypto::Base64Url(engine::Crypto::HmacSha256(secret, input));
}
