#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Hashes, encodings and identifiers. Byte strings are std::string holding raw
// bytes (text is taken as its UTF-8 bytes). Stateless; safe from any thread.
// A failure of the underlying library throws std::runtime_error: nothing here
// ever falls back to a weaker source.
class Crypto {
public:
    // HMAC-SHA256 of `data` keyed with `key`: 32 raw bytes, or 64 lower-case hex digits.
    static std::string HmacSha256(std::string_view key, std::string_view data);
    static std::string HmacSha256Hex(std::string_view key, std::string_view data);
    static std::string Sha256(std::string_view data);
    static std::string Sha256Hex(std::string_view data);
    static std::string ToHex(std::string_view bytes);

    // Standard Base64 with "=" padding.
    static std::string Base64(std::string_view bytes);
    // Accepts padded text only; none for anything malformed.
    static std::optional<std::string> FromBase64(std::string_view text);
    // The URL alphabet ("-" and "_") without padding, as in web tokens.
    static std::string Base64Url(std::string_view bytes);
    // Accepts text with or without padding; none for anything malformed.
    static std::optional<std::string> FromBase64Url(std::string_view text);

    // A random (version 4) GUID in lower case: 8-4-4-4-12 hex digits.
    static std::string NewGuid();
    // A ULID: 48 bits of milliseconds since 1970 UTC and 80 random bits, as
    // 26 Crockford base-32 characters (sortable by time).
    static std::string NewUlid();
    static std::string NewUlid(std::int64_t unixMilliseconds);
    // The milliseconds of a well-formed ULID; none otherwise.
    static std::optional<std::int64_t> UlidTime(std::string_view ulid);

    // Bytes from the operating system's secure generator.
    static std::string SecureRandomBytes(std::size_t count);
};

}  // namespace engine
