/*
 * Checks the Utils helpers, mostly through tables of inputs and expected results: signing, files
 * and their log preview, URL and file names, device, language and country lookups, and time. The
 * file tests work inside the fixture's data folder `dir` and treat the log lines as part of the
 * result. Some helpers read process-wide state, namely the device info, the time scale and the TZ
 * variable. A test that changes one of these puts it back, so that the order of tests does not
 * matter.
 */
#include "sdk/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/SdkTestSupport.h"

namespace sdktest {
namespace {

class UtilsTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    }
    void TearDown() override {
        // Device() gives a reference to shared data that the processor test overwrites. The copy
        // in `savedDevice` is taken when the fixture is built, before any test body runs.
        Utils::Device() = savedDevice;
        SdkFixture::TearDown();
    }
    DeviceInfo savedDevice = Utils::Device();
};

// The digest is 32 bytes, so each expected text has 64 hex digits. The comparison is exact, so
// upper-case digits would fail.
TEST_F(UtilsTest, SignStringIsLowerCaseHexHmacSha256) {
    struct Case {
        const char* text;
        const char* key;
        const char* hex;
    };
    for (const Case& c : {
             Case{"what do ya want for nothing?", "Jefe",
                  "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
             Case{"", "key", "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"},
             Case{"The quick brown fox jumps over the lazy dog", "key",
                  "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::SignString(c.text, c.key), c.hex);
    }
}

TEST_F(UtilsTest, FilesRoundTripAndLogOnlyAPreview) {
    engine::LogCapture log;
    EXPECT_FALSE(Utils::ReadFromFile("missing").has_value());
    EXPECT_TRUE(log.Contains("<ReadFromFile> File not found: missing"));

    std::string text = "line one\r\nline two\n";
    text += std::string(300, 'z');
    ASSERT_TRUE(Utils::SaveToFile("long", text));
    EXPECT_TRUE(Utils::IsFileExists("long"));
    // Drops the lines logged so far, so that what follows is matched against the read alone.
    log.Clear();
    EXPECT_EQ(Utils::ReadFromFile("long"), text) << "returned whole";
    // The limit counts escaped characters. The two lines take 8 + 4 + 8 + 2 = 22 of them, as each
    // \r or \n becomes two, which leaves 200 - 22 = 178 for the z's.
    const std::string preview =
        "line one\\r\\nline two\\n" + std::string(178, 'z') + "...(truncated)";
    EXPECT_TRUE(log.Contains("Read file 'long'. Content preview: '" + preview + "'"));
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 400u);

    Utils::DeleteFile("long");
    EXPECT_FALSE(Utils::IsFileExists("long"));

    // Names never lead out of the data folder.
    EXPECT_FALSE(Utils::SaveToFile("../escaped", "x"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path() / "escaped"));
}

// The preview shows 200 characters of the escaped text, never half of a
// UTF-8 sequence, and marks a cut; what follows the cut plays no part.
TEST(UtilsPreviewTest, ShowsTheEscapedStartAndMarksACut) {
    const std::string z199(199, 'z');
    const std::string z200(200, 'z');
    const std::string e = "\xc3\xa9";  // two bytes
    struct Case {
        const char* name;
        std::string text;
        std::string preview;
    };
    // The limit of 200 is in bytes of escaped text. An escape may be split: 199 z's and a line
    // break leave a lone backslash at the end. A two-byte character may not: after 199 z's its
    // first byte would be number 200, so the whole character is dropped and the preview ends after
    // 199.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"short", "a\r\nb", "a\\r\\nb"},
        {"exactly 200", z200, z200},
        {"201 is cut", z200 + "y", z200 + "...(truncated)"},
        {"long tail after the cut", z200 + std::string(100000, 'y'), z200 + "...(truncated)"},
        {"an escape that ends at 200", std::string(198, 'z') + "\n", std::string(198, 'z') + "\\n"},
        {"an escape across the cut", z199 + "\nmore", z199 + "\\...(truncated)"},
        {"an escape after 200 chars", z200 + "\n", z200 + "...(truncated)"},
        {"a character across the cut", z199 + e + "tail", z199 + "...(truncated)"},
        {"a character that ends at 200", std::string(198, 'z') + e + "tail",
         std::string(198, 'z') + e + "...(truncated)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::Preview(c.text), c.preview);
    }
}

TEST_F(UtilsTest, ReadLongFromFileFallsBackOnAnythingButAnInteger) {
    struct Case {
        std::optional<std::string> text;  // none: no file
        std::int64_t expected;
        const char* logged;
    };
    // White space around the number and a single sign are accepted. A fraction is refused rather
    // than cut to 12, and 9223372036854775808 is one more than a signed 64-bit integer can hold.
    const std::vector<Case> cases = {
        {"1718000000123", 1718000000123, nullptr},
        {"  42\n", 42, nullptr},
        {"-5", -5, nullptr},
        {"+7", 7, nullptr},
        {std::nullopt, -1, "File not found"},
        {"", -1, "is empty"},
        {" \n ", -1, "is empty"},
        {"12.5", -1, "contains invalid long. Raw: '12.5'"},
        {"abc", -1, "contains invalid long. Raw: 'abc'"},
        {"9223372036854775808", -1, "contains invalid long"},
        {"+-3", -1, "contains invalid long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        // Removes the file of the previous row, without which the row that has no text would read
        // an old number.
        Utils::DeleteFile("n");
        if (c.text) WriteRaw("n", *c.text);
        engine::LogCapture log;
        EXPECT_EQ(Utils::ReadLongFromFile("n", -1), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(UtilsTest, SubdirectoryFilesLiveInOfferAssets) {
    ASSERT_TRUE(Utils::SaveToFileInSubdirectory("offer.json", "{}"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/OfferAssets/offer.json"));
    EXPECT_TRUE(Utils::IsFileExistsInSubdirectory("offer.json"));
    EXPECT_EQ(Utils::ReadFromFileInSubdirectory("offer.json"), "{}");
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The image must come back with all 10 bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\1", 10);
    ASSERT_TRUE(Utils::SaveImageToFileInSubdirectory("a.png", png));
    EXPECT_EQ(ReadRaw("OfferAssets/a.png"), png);
    EXPECT_EQ(Utils::GetSubdirectoryPath(), dir + "/OfferAssets");
}

TEST_F(UtilsTest, UrlHelpers) {
    EXPECT_EQ(Utils::ReplaceEscapeCharsForUrl("a b+c&d"), "a%20b%2Bc%26d");
    // The name is the Base64 of the address without its padding: 23 bytes give 31 characters, and
    // the closing "=" is left off.
    EXPECT_EQ(Utils::GetFileNameFromUrl("https://x.example/a.png"),
              "aHR0cHM6Ly94LmV4YW1wbGUvYS5wbmc");
    // Plain Base64 of this address holds "/" (a folder that does not exist).
    const std::string slashy = "https://x.example/a???.png";
    // Confirms that the sample really has a "/" in plain Base64; without that the next check would
    // prove nothing.
    EXPECT_NE(engine::Crypto::Base64(slashy).find('/'), std::string::npos);
    EXPECT_EQ(Utils::GetFileNameFromUrl(slashy).find('/'), std::string::npos);
    // This address has 418 bytes and would take 558 characters in Base64, more than common file
    // systems allow for one name. The hash keeps it at 64.
    const std::string longUrl = "https://x.example/" + std::string(400, 'a');
    EXPECT_EQ(Utils::GetFileNameFromUrl(longUrl), engine::Crypto::Sha256Hex(longUrl));
}

TEST_F(UtilsTest, IsoCodeOfTheSystemLanguage) {
    struct Case {
        SystemLanguage language;
        const char* code;
    };
    // Hebrew uses the older code "IW", not "HE". Simplified Chinese, Unknown and a value cast from
    // -1 all fall back to "EN".
    for (const Case& c :
         {Case{SystemLanguage::English, "EN"}, Case{SystemLanguage::Afrikaans, "AF"},
          Case{SystemLanguage::Hebrew, "IW"}, Case{SystemLanguage::German, "DE"},
          Case{SystemLanguage::Vietnamese, "VI"}, Case{SystemLanguage::ChineseSimplified, "EN"},
          Case{SystemLanguage::Unknown, "EN"}, Case{static_cast<SystemLanguage>(-1), "EN"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Utils::GetISOCODE(c.language), c.code);
    }
}

TEST_F(UtilsTest, CpuArchitectureFromTheProcessor) {
    struct Case {
        const char* processor;
        bool is64;
        const char* arch;
    };
    // The processor name picks the family, whatever its case, and the process width picks the
    // variant: "arm aarch32" in a 32-bit process gives "ARM".
    for (const Case& c :
         {Case{"n/a", true, "unsupported_identifier"}, Case{"ARMv8 Cortex-A76", true, "ARM64"},
          Case{"arm aarch32", false, "ARM"}, Case{"Intel(R) Xeon(R) CPU", true, "x86_64"},
          Case{"AMD Athlon", false, "x86"}}) {
        SCOPED_TRACE(c.processor);
        Utils::Device().processorType = c.processor;
        Utils::Device().is64BitProcess = c.is64;
        EXPECT_EQ(Utils::GetDeviceCpuArch(), c.arch);
    }
}

TEST_F(UtilsTest, EeaCountries) {
    struct Case {
        const char* code;
        bool eea;
    };
    // The list is wider than the EEA itself, as the United Kingdom, under both "GB" and "UK", and
    // Switzerland count too. Case is ignored, but a three-letter code does not match.
    for (const Case& c :
         {Case{"DE", true}, Case{"de", true}, Case{"GB", true}, Case{"uk", true}, Case{"CH", true},
          Case{"US", false}, Case{"TR", false}, Case{"", false}, Case{"DEU", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Utils::IsEeaCountry(c.code), c.eea);
    }
}

TEST_F(UtilsTest, PauseAndResumeSetTheTimeScale) {
    Utils::PauseGame();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Utils::ResumeGame();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(UtilsTest, DeviceIdentifierIsStableForTheInstall) {
    const std::string id = Utils::DeviceUniqueIdentifier();
    // 32 hex digits and 4 hyphens make the 36 characters of a GUID. The preferences are then
    // reloaded, and the id has to stay the same.
    EXPECT_EQ(id.size(), 36u);
    engine::Preferences::Reload();
    EXPECT_EQ(Utils::DeviceUniqueIdentifier(), id);
}

TEST_F(UtilsTest, TimezoneOffsetIsATimeSpan) {
    struct Case {
        const char* zone;
        const char* offset;
    };
    const char* previous = getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";
    // POSIX zone texts count hours west of Greenwich as positive, so the sign turns round: "EST5"
    // is -05:00:00 and "IST-5:30" is 05:30:00, written without a plus.
    for (const Case& c :
         {Case{"UTC", "00:00:00"}, Case{"EST5", "-05:00:00"}, Case{"IST-5:30", "05:30:00"}}) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(Utils::TimezoneOffset(), c.offset);
    }
    // A variable that was not set is removed again rather than left empty, since the two are
    // different states. The closing tzset makes the C library take up the restored zone.
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace sdktest
