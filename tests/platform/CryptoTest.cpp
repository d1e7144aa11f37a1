/*
 * Compares hashing, signing and base64 with known results, and checks what cannot be fixed in
 * advance, such as random bytes and ids, by length, shape and uniqueness. The base64 rows run
 * through encoder and decoder alike, so one row proves both directions. Signing depends on state
 * kept between calls, which is why one test arranges the order of its keys.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::string Bytes(std::size_t count, char value) {
    return std::string(count, value);
}

// Both ends are included: Range(1, 25) gives the 25 bytes 0x01 to 0x19. The counter is an int, so
// a last value of 255 still ends the loop.
std::string Range(int first, int last) {
    std::string out;
    for (int b = first; b <= last; ++b) out += static_cast<char>(b);
    return out;
}

TEST(CryptoTest, HmacSha256MatchesTheRfc4231Vectors) {
    // 131 bytes is longer than SHA-256's 64-byte block, so HMAC must hash this key before using
    // it.
    const std::string bigKey = Bytes(131, '\xaa');
    struct Case {
        const char* name;
        std::string key;
        std::string data;
        std::string hex;
    };
    // The names follow the RFC's case numbers. Case 5 is checked after the loop because it
    // compares a prefix: 128 bits are 16 bytes, or 32 hex digits.
    const Case cases[] = {
        {"1", Bytes(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", Bytes(20, '\xaa'), Bytes(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", Range(1, 25), Bytes(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"6", bigKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7", bigKey,
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // The SDK signs an empty body with its secret; an empty key still keys.
        {"empty key and data", "", "",
         "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crypto::HmacSha256Hex(c.key, c.data), c.hex);
        EXPECT_EQ(Crypto::ToHex(Crypto::HmacSha256(c.key, c.data)), c.hex);
        EXPECT_EQ(Crypto::HmacSha256(c.key, c.data).size(), 32u);
    }
    // Test case 5 is defined on the first 128 bits only.
    EXPECT_EQ(Crypto::HmacSha256Hex(Bytes(20, '\x0c'), "Test With Truncation").substr(0, 32),
              "a3b6167473100ee06e0c796c2955552b");
}

// Signing keeps a context under the last key: a new key, an old one again, an
// empty one or one that extends the last must each sign with their own.
TEST(CryptoTest, HmacSha256ChangesKeysBetweenCallsAndThreads) {
    struct Case {
        std::string key;
        std::string data;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {"key", "The quick brown fox jumps over the lazy dog",
         "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        {"keyk", "The quick brown fox jumps over the lazy dog",
         "926c20574e87416144c8937724894c27a91e276fc93d8f9275662bccf2b5960a"},
        {"key", "", "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"},
    };
    // Each key twice in a row, then the keys in turn, then from a new thread.
    std::vector<std::size_t> order;
    // With four rows this gives 0,0,1,1,2,2,3,3 and then 3,2,1,0. The step from "key" to the
    // longer "keyk" comes on the way back, from row 3 to row 2; going forward, "keyk" follows the
    // empty key.
    for (std::size_t i = 0; i < cases.size(); ++i) order.insert(order.end(), {i, i});
    // The test comes before the decrement, so the unsigned index stops at 0 and does not wrap
    // around.
    for (std::size_t i = cases.size(); i-- > 0;) order.push_back(i);
    for (const std::size_t i : order) {
        SCOPED_TRACE("key '" + cases[i].key + "'");
        EXPECT_EQ(Crypto::HmacSha256Hex(cases[i].key, cases[i].data), cases[i].hex);
    }
    std::vector<std::string> fromThread;
    // join ends the thread before fromThread is read, so the vector needs no lock and the
    // comparisons run on the test's own thread.
    std::thread([&] {
        for (const Case& c : cases) fromThread.push_back(Crypto::HmacSha256Hex(c.key, c.data));
    }).join();
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fromThread[i], cases[i].hex);
}

TEST(CryptoTest, OneChangedByteChangesTheSignature) {
    std::string body = "{\"type\":\"level_start\",\"level\":3}";
    std::string changed = body;
    // Index 10 is the first 'e' of level_start; flipping its lowest bit makes it 'd' and keeps the
    // length.
    changed[10] ^= 1;
    // The same input signed twice must agree, or the differences below would prove nothing.
    EXPECT_EQ(Crypto::HmacSha256Hex("secret", body), Crypto::HmacSha256Hex("secret", body));
    EXPECT_NE(Crypto::HmacSha256Hex("secret", body), Crypto::HmacSha256Hex("secret", changed));
    EXPECT_NE(Crypto::HmacSha256Hex("secret", body), Crypto::HmacSha256Hex("secreT", body));
}

TEST(CryptoTest, Sha256MatchesKnownDigests) {
    EXPECT_EQ(Crypto::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Crypto::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoTest, Base64MatchesTheRfc4648Vectors) {
    struct Case {
        std::string bytes;
        std::string base64;
        std::string base64Url;
    };
    // One leftover byte gives two padding signs, two give one, and three bytes give none; the URL
    // form drops them. FB FF BF splits into the six-bit values 62, 63, 62, 63, the two on which
    // the alphabets differ. The lengths passed to std::string keep a zero byte from ending the
    // text early.
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/", "-_-_"},
        {std::string("\0\xff", 2), "AP8=", "AP8"},
        // The fixed header of every web token the chat builds.
        {"{\"alg\":\"HS256\",\"typ\":\"JWT\"}", "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(Crypto::Base64(c.bytes), c.base64);
        EXPECT_EQ(Crypto::Base64Url(c.bytes), c.base64Url);
        EXPECT_EQ(Crypto::FromBase64(c.base64), c.bytes);
        EXPECT_EQ(Crypto::FromBase64Url(c.base64Url), c.bytes);
    }
}

TEST(CryptoTest, MalformedBase64IsRejected) {
    // "Zg=" lacks a padding sign, and "Z" carries six bits, fewer than a byte. "Zh==" has a
    // leftover bit set that "Zg==" does not, so a second spelling of the same byte is refused.
    for (const char* text : {"Zg=", "Z===", "Zh==", "Zm9v!", "Zm9", "=Zg=", "Z"}) {
        EXPECT_EQ(Crypto::FromBase64(text), std::nullopt) << text;
    }
    // The signs + and / belong to the other alphabet, and padding must be complete or absent:
    // "Zg=" fails while "Zg==" passes.
    for (const char* text : {"Z", "Zh", "Zm9v+", "Zm9v/", "Zg="}) {
        EXPECT_EQ(Crypto::FromBase64Url(text), std::nullopt) << text;
    }
    EXPECT_EQ(Crypto::FromBase64Url("Zg=="), "f") << "correct padding is accepted";
}

TEST(CryptoTest, Base64RoundTripsEveryLength) {
    // 0 to 40 takes in the empty string and the three remainders of a division by 3, which decide
    // the padding.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string bytes = Crypto::SecureRandomBytes(n);
        EXPECT_EQ(Crypto::FromBase64(Crypto::Base64(bytes)), bytes) << n;
        EXPECT_EQ(Crypto::FromBase64Url(Crypto::Base64Url(bytes)), bytes) << n;
        EXPECT_EQ(Crypto::Base64Url(bytes).find_first_of("+/="), std::string::npos);
    }
}

TEST(CryptoTest, GuidsAreVersion4LowerCaseAndUnique) {
    // The fixed 4 is the version digit. The digit 8, 9, a or b has 10 as its top two bits, which
    // mark the variant.
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string guid = Crypto::NewGuid();
        ASSERT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    // The set drops repeats, so its size falls below 2000 if a single id comes twice.
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(CryptoTest, UlidsHaveTheirShapeAndCarryTheirTime) {
    // 26 characters of five bits make 130 bits for a 128-bit id, so the first cannot go above 7.
    // The letters I, L, O and U are not in the alphabet.
    const std::regex shape("^[0-7][0-9A-HJKMNP-TV-Z]{25}$");
    for (std::int64_t ms : {std::int64_t{0}, std::int64_t{1}, std::int64_t{1469918176385},
                            std::int64_t{1767225600000}, (std::int64_t{1} << 48) - 1}) {
        std::string ulid = Crypto::NewUlid(ms);
        SCOPED_TRACE(ulid);
        EXPECT_TRUE(std::regex_match(ulid, shape));
        EXPECT_EQ(Crypto::UlidTime(ulid), ms);
    }
    // The time part of the format's own example.
    EXPECT_EQ(Crypto::NewUlid(1469918176385).substr(0, 10), "01ARYZ6S41");
    EXPECT_EQ(Crypto::UlidTime("01ARYZ6S41TSV4RRFFQ69G5FAV"), 1469918176385);
    // The time fills the first ten characters, most significant first, so plain string order is
    // time order.
    EXPECT_LT(Crypto::NewUlid(1000), Crypto::NewUlid(1001)) << "sortable by time";
    EXPECT_NE(Crypto::NewUlid(5).substr(10), Crypto::NewUlid(5).substr(10)) << "random part";
    EXPECT_TRUE(std::regex_match(Crypto::NewUlid(), shape));
}

TEST(CryptoTest, MalformedUlidsHaveNoTime) {
    // In turn: empty, 25 characters, 27 characters, a first digit above 7, a U in the random part,
    // and lower case. The U row shows that the whole text is checked, not just the part that holds
    // the time.
    for (const char* text : {"", "01ARYZ6S41TSV4RRFFQ69G5FA", "01ARYZ6S41TSV4RRFFQ69G5FAVX",
                             "81ARYZ6S41TSV4RRFFQ69G5FAV", "01ARYZ6S41TSV4RRFFQ69G5FAU",
                             "01aryz6s41tsv4rrffq69g5fav"}) {
        EXPECT_EQ(Crypto::UlidTime(text), std::nullopt) << text;
    }
}

TEST(CryptoTest, SecureRandomBytesHaveTheAskedLengthAndDiffer) {
    EXPECT_EQ(Crypto::SecureRandomBytes(0).size(), 0u);
    EXPECT_EQ(Crypto::SecureRandomBytes(3000000).size(), 3000000u);
    EXPECT_NE(Crypto::SecureRandomBytes(32), Crypto::SecureRandomBytes(32));
}

}  // namespace
}  // namespace engine
