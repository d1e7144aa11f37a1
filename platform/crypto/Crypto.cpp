/*
 * Wraps OpenSSL's HMAC, SHA-256 and random generator, and builds hex, Base64, GUID and ULID text
 * around them. Digests are raw bytes that the Hex variants pass through ToHex; both Base64 forms
 * share one encoder and one decoder, which take the alphabet and the padding rule as arguments. A
 * library failure throws through Fail, while malformed text yields nullopt. What persists between
 * calls is the fetched HMAC algorithm and one keyed context per thread.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The characters stand in ascending ASCII order, which is what makes ULIDs sort as text in the
// order of their values.
constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string Encode64(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t k) {
        // The step through unsigned char matters where char is signed: a byte such as 0xFF would
        // otherwise widen to all ones and overwrite its neighbours in the group.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5
        // and 46, giving "TWFu".
        std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits. The single byte 0x4D gives indexes 19 and 16, so "TQ",
        // followed by "==" when padding is wanted.
        std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (rest == 2) out += alphabet[n >> 6 & 63];
        if (pad) out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

std::optional<std::string> Decode64(std::string_view text, const char* alphabet, bool padRequired) {
    std::array<int, 256> value;
    value.fill(-1);
    for (int k = 0; k < 64; ++k) value[static_cast<unsigned char>(alphabet[k])] = k;

    std::size_t padding = 0;
    // At most two "=" are taken off; a third stays in the body and fails the alphabet lookup.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::string_view body = text.substr(0, text.size() - padding);
    if (padRequired || padding > 0) {
        if (text.size() % 4 != 0) return std::nullopt;
    }
    // One character beyond a group of four holds 6 bits, too few for a byte, so no encoded text
    // has this length.
    if (body.size() % 4 == 1) return std::nullopt;

    std::string out;
    out.reserve(body.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : body) {
        int v = value[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        // Old bits are not masked off; they drift out at the top, and only the lowest `bits`
        // count, at most 12. "TQ" leaves 12 bits: the upper 8 give 0x4D and the 4 left over are
        // zero. "TR" would leave 0001 and is refused below.
        acc = acc << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(acc >> bits & 0xFF);
        }
    }
    // Leftover bits must be zero, so every text has exactly one decoding.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("Crypto: ") + what);
}

// Looking the algorithm up in the provider tables, and setting a key up,
// cost more than signing a short request body: the algorithm is fetched
// once, and each thread keeps a context under the last key it used (the
// requests of a run share one key).
EVP_MAC* HmacAlgorithm() {
    // A function-local static is initialised once even when threads race to it. A failed fetch
    // leaves it null, which HmacSha256 tests before it makes a context.
    static const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(
        EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free);
    return mac.get();
}

// Pairs a context with the key it was last initialised under; HmacSha256 reuses the context only
// if it exists and the key matches.
struct KeyedHmac {
    std::string key;
    // Absent until the first use and after a failure.
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context{nullptr, &EVP_MAC_CTX_free};
};

KeyedHmac& ThreadsHmac() {
    // A context holds the state of a message in progress, so each thread has its own and no lock
    // is needed.
    thread_local KeyedHmac keyed;
    return keyed;
}

}  // namespace

std::string Crypto::HmacSha256(std::string_view key, std::string_view data) {
    std::string digest(EVP_MAX_MD_SIZE, '\0');
    std::size_t length = 0;
    // A null key means "the key set before"; an empty key must still be a key.
    static const unsigned char emptyKey = 0;
    const auto* keyBytes =
        key.empty() ? &emptyKey : reinterpret_cast<const unsigned char*>(key.data());
    static const unsigned char emptyData = 0;
    const unsigned char* dataBytes =
        data.empty() ? &emptyData : reinterpret_cast<const unsigned char*>(data.data());
    KeyedHmac& keyed = ThreadsHmac();
    // Re-initialising with no key starts a new message under the key set last.
    const bool sameKey = keyed.context && keyed.key == key;
    if (!sameKey) {
        // The stored key goes first and returns only after a complete success, so a throw in
        // between cannot leave a key beside a context that was never set up with it.
        keyed.key.clear();
        keyed.context.reset(HmacAlgorithm() ? EVP_MAC_CTX_new(HmacAlgorithm()) : nullptr);
        if (!keyed.context) Fail("HMAC-SHA256 failed");
    }
    // A writable array, because the parameter constructor takes a non-const char pointer; the
    // length 0 passed with it makes OpenSSL measure the string itself.
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end()};
    const bool ok =
        (sameKey ? EVP_MAC_init(keyed.context.get(), nullptr, 0, nullptr)
                 : EVP_MAC_init(keyed.context.get(), keyBytes, key.size(), params)) &&
        EVP_MAC_update(keyed.context.get(), dataBytes, data.size()) &&
        EVP_MAC_final(keyed.context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length,
                      digest.size());
    if (!ok) {
        // Dropping the context forces the next call on this thread to set its key up afresh.
        keyed.context.reset();
        Fail("HMAC-SHA256 failed");
    }
    if (!sameKey) keyed.key = key;
    digest.resize(length);
    return digest;
}

std::string Crypto::HmacSha256Hex(std::string_view key, std::string_view data) {
    return ToHex(HmacSha256(key, data));
}

std::string Crypto::Sha256(std::string_view data) {
    std::string digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (!EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()),
                    &length, EVP_sha256(), nullptr)) {
        Fail("SHA-256 failed");
    }
    digest.resize(length);
    return digest;
}

std::string Crypto::Sha256Hex(std::string_view data) {
    return ToHex(Sha256(data));
}

std::string Crypto::ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Unsigned, so that the shift yields an index in 0..15: 0xAB gives "a" and then "b".
        auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Crypto::Base64(std::string_view bytes) {
    return Encode64(bytes, kBase64, true);
}

std::optional<std::string> Crypto::FromBase64(std::string_view text) {
    return Decode64(text, kBase64, true);
}

std::string Crypto::Base64Url(std::string_view bytes) {
    return Encode64(bytes, kBase64Url, false);
}

std::optional<std::string> Crypto::FromBase64Url(std::string_view text) {
    return Decode64(text, kBase64Url, false);
}

std::string Crypto::NewGuid() {
    std::string b = SecureRandomBytes(16);
    // Each mask keeps the random low bits and fixes the high ones: 0xAB becomes 0x4B here, and
    // 0xFF becomes 0xBF in byte 8.
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string hex = ToHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string Crypto::NewUlid() {
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    return NewUlid(now);
}

std::string Crypto::NewUlid(std::int64_t unixMilliseconds) {
    // Only the low 48 bits are kept, so the shift by 16 below loses nothing and leaves room for
    // two random bytes.
    auto time = static_cast<std::uint64_t>(unixMilliseconds) & 0xFFFFFFFFFFFFull;
    std::string random = SecureRandomBytes(10);
    // 128 bits as two halves; 26 characters of 5 bits cover 130 bits, so the
    // first character carries only the top 3 bits.
    std::uint64_t high = time << 16 | static_cast<unsigned char>(random[0]) << 8 |
                         static_cast<unsigned char>(random[1]);
    std::uint64_t low = 0;
    for (int i = 2; i < 10; ++i) low = low << 8 | static_cast<unsigned char>(random[i]);
    std::string out(26, '0');
    for (int i = 25; i >= 0; --i) {
        out[i] = kCrockford[low & 31];
        // A 5-bit right shift of the whole 128-bit number: the lowest 5 bits of `high` move into
        // the top of `low`. The least significant digit comes out first, so the string is filled
        // from its end.
        low = (low >> 5) | (high << 59);
        high >>= 5;
    }
    return out;
}

std::optional<std::int64_t> Crypto::UlidTime(std::string_view ulid) {
    if (ulid.size() != 26) return std::nullopt;
    std::uint64_t time = 0;
    // All 26 characters are checked although only the first ten carry time, so a bad character in
    // the random part is refused too. Lower-case letters do not match. A ULID starting
    // "0000000010" gives 32.
    for (std::size_t i = 0; i < 26; ++i) {
        const char* found = nullptr;
        for (const char* p = kCrockford; *p; ++p) {
            if (*p == ulid[i]) found = p;
        }
        if (!found) return std::nullopt;
        auto v = static_cast<std::uint64_t>(found - kCrockford);
        if (i == 0 && v > 7) return std::nullopt;  // beyond 128 bits
        if (i < 10) time = time << 5 | v;          // two zero bits, then the 48 bits of time
    }
    return static_cast<std::int64_t>(time);
}

std::string Crypto::SecureRandomBytes(std::size_t count) {
    std::string out(count, '\0');
    // RAND_bytes takes its count as an int, so large requests are filled in pieces of 1 MiB, the
    // last one cut to what remains.
    constexpr std::size_t chunk = 1 << 20;
    for (std::size_t done = 0; done < count; done += chunk) {
        std::size_t n = std::min(chunk, count - done);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data() + done), static_cast<int>(n)) !=
            1) {
            Fail("the secure random generator failed");
        }
    }
    return out;
}

}  // namespace engine
