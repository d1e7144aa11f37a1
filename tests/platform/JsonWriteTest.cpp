/*
 * Holds the project's JSON writer to the output of nlohmann's own dump, byte for byte. Nlohmann
 * supplies the expected text, while Texts and PlacedTexts supply strings that are plain, escaped,
 * multi-byte or broken. AppendString and IsUtf8 are run over both sets, and Dump over whole
 * documents that take in the first set as values and as keys.
 */
#include "platform/JsonWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// The arguments ask for compact output with non-ASCII characters left as they are. The replace
// handler writes U+FFFD for broken UTF-8, where the default handler would throw.
std::string Nlohmann(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Texts that reach the escaper: record JSON, URLs, and whatever a file or a
// caller put in them, valid UTF-8 or not.
std::vector<std::string> Texts() {
    // The string with a NUL inside is built with an explicit length of 10; from the bare literal
    // it would end after "nul".
    std::vector<std::string> texts = {
        "",
        "plain",
        R"({"type":"level_start","level":3,"name":"a \"quoted\" \\ name"})",
        "http://127.0.0.1/v3/event?x=1&y=/path",
        "tab\tnew\nline\rfeed\fback\bspace",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f end",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x95",
        "lone \xc3 byte",
        "overlong \xc0\xaf slash",
        "surrogate \xed\xa0\x80 half",
        "past the end \xf4\x90\x80\x80",
        "cut short \xe2\x82",
    };
    // All 256 byte values in order. The bytes from 0x80 up do not form valid UTF-8 here, while the
    // 128-byte string below is valid throughout, so IsUtf8 has to tell the two apart.
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    texts.push_back(every);
    std::string ascii;
    for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
    texts.push_back(ascii);
    return texts;
}

TEST(JsonWriteTest, AppendStringWritesWhatNlohmannDumps) {
    for (const std::string& text : Texts()) {
        // This dump escapes non-ASCII characters, so the trace stays printable even for control or
        // broken bytes.
        SCOPED_TRACE(
            nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        // The text already in the string must survive, since AppendString adds to its target and
        // does not replace it.
        std::string out = "prefix,";
        engine::json::AppendString(out, text);
        EXPECT_EQ(out, "prefix," + Nlohmann(nlohmann::json(text)));
    }
}

// The escaper reads eight bytes at a time: each byte that needs care (an
// escape, a multi-byte character, a broken one) lands at every place in a
// word and on both sides of a word's end, among plain bytes and next to a
// second such byte.
std::vector<std::string> PlacedTexts() {
    // The NUL needs its explicit length too, or it would become an empty string and test nothing.
    const std::string specials[] = {
        "\"", "\\",       "\n",           std::string("\0", 1), "\x1f", "\x7f",
        " ",  "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8d\x95",   "\xc3", "\xed\xa0\x80"};
    std::vector<std::string> texts;
    // Lengths up to 19 span two whole eight-byte words and part of a third. With 190 places, 12
    // specials and 2 endings this makes 4560 texts. For length 8 and place 7, the special follows
    // seven plain bytes and so starts in the last byte of the first word.
    for (std::size_t length = 1; length <= 19; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (const std::string& special : specials)
                for (const std::string& second : {std::string(), std::string("\"")}) {
                    std::string text(length, 'a');
                    text.insert(at, special);
                    text += second;
                    texts.push_back(std::move(text));
                }
    return texts;
}

TEST(JsonWriteTest, AppendStringWritesWhatNlohmannDumpsWhereverTheSpecialBytesFall) {
    for (const std::string& text : PlacedTexts()) {
        std::string out = "x";
        engine::json::AppendString(out, text);
        // ASSERT stops at the first mismatch; one fault could otherwise be reported for thousands
        // of texts.
        ASSERT_EQ(out, "x" + Nlohmann(nlohmann::json(text)))
            << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
        // The dump replaces broken bytes, so parsing it gives back the same string only if the
        // text was valid UTF-8. This yields the expected answer without a second validator.
        const bool unchanged =
            nlohmann::json::parse(Nlohmann(nlohmann::json(text))).get<std::string>() == text;
        ASSERT_EQ(engine::json::IsUtf8(text), unchanged) << out;
    }
}

TEST(JsonWriteTest, IsUtf8AcceptsExactlyWhatReadsBackUnchanged) {
    for (const std::string& text : Texts()) {
        const std::string dumped = Nlohmann(nlohmann::json(text));
        const bool unchanged = nlohmann::json::parse(dumped).get<std::string>() == text;
        EXPECT_EQ(engine::json::IsUtf8(text), unchanged) << dumped;
    }
}

// Whole documents: every kind of value, nested, with the numbers whose
// text is easiest to get wrong and keys that need escaping or are not UTF-8.
TEST(JsonWriteTest, DumpWritesWhatNlohmannDumps) {
    using nlohmann::json;
    // The widened 0.1f needs far more digits than 0.1, 5e-324 is the smallest positive double, and
    // negative zero must keep its sign. JSON has no NaN or infinity, so nlohmann writes null for
    // them.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.5,
                              0.1,
                              static_cast<double>(0.1f),
                              1e-5,
                              1.25e-7,
                              1e15,
                              1e16,
                              1e21,
                              123456789012345678.0,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    json numbers = json::array();
    for (const double d : doubles) numbers.push_back(d);
    numbers.push_back(std::numeric_limits<std::int64_t>::min());
    numbers.push_back(std::numeric_limits<std::int64_t>::max());
    // This value does not fit a signed 64-bit integer, so it is stored as unsigned and takes a
    // different path from the two before it.
    numbers.push_back(std::numeric_limits<std::uint64_t>::max());
    numbers.push_back(0);
    numbers.push_back(-7);

    json document = json::object();
    document["numbers"] = numbers;
    document["empty object"] = json::object();
    document["empty array"] = json::array();
    document["flags"] = {true, false, nullptr};
    // nlohmann turns a braced list of pairs that start with a string into an object, so this is an
    // object holding an object, an array and another object.
    document["nested"] = {{"b", {{"c", json::array({1, "two", {{"three", 3.5}}})}}}, {"a", "x"}};
    json texts = json::array();
    for (const std::string& text : Texts()) {
        texts.push_back(text);
        // The text goes into the key as well, so keys need the same escaping and replacement as
        // values.
        document["key " + text] = text.size();
    }
    document["texts"] = texts;
    // JSON has no binary type; nlohmann dumps such a value as an object with its bytes and
    // subtype.
    document["binary"] = json::binary({1, 2, 3});

    // Scalars and empty containers also stand alone at the root, where no enclosing array or
    // object is written around them.
    const std::vector<json> cases = {document,      numbers,        json(),       json(1.5),
                                     json("alone"), json::object(), json::array()};
    for (const json& value : cases) {
        SCOPED_TRACE(Nlohmann(value).substr(0, 80));
        EXPECT_EQ(engine::json::Dump(value), Nlohmann(value));
    }
}

}  // namespace
