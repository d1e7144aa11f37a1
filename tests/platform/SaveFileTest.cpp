/*
 * Checks SaveFile, a store of JSON values by key, from type round trips to batches, crashes and
 * damaged files. Most tests change values through one object and then read the raw file or a
 * reopened object, to see what the next run would find. Objects naming the same file share one
 * document in memory. A change made outside a frame is written at once, one made during
 * Engine::Step at the end of that frame, and a Batch holds the write back until the outermost one
 * closes. The rename hook counts or interrupts writes, and LogCapture shows what was reported.
 */
#include "platform/SaveFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "StorageFixtures.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace engine {
namespace {

using namespace std::string_literals;

// Shapes like the game's own save records.
enum class Platform { Burger = 0, Sushi = 1, Cafe = 2, Pizza = 3, Bakery = 13 };

// The member names double as the JSON keys through the macro below, so renaming one changes the
// stored format.
struct Part {
    int partIndex = 0;
    // Ten rows of four closed slots. A stored record without this field loads with the whole grid,
    // not with an empty list.
    std::vector<std::vector<bool>> unlockedSlots =
        std::vector<std::vector<bool>>(10, std::vector<bool>(4, false));
    bool operator==(const Part&) const = default;
};
// The WITH_DEFAULT variant takes a missing field from a default-constructed object instead of
// throwing, so the member initialisers are also the values that older files load with.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Part, partIndex, unlockedSlots)

struct PlatformRecord {
    Platform platformType = Platform::Burger;
    std::vector<Part> UnlockedParts;
    bool operator==(const PlatformRecord&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PlatformRecord, platformType, UnlockedParts)

struct Levels {
    // The defaults here differ from the types' zero values (Pizza is 3, the map has an entry), so
    // a test can tell a field that kept its default from one that was merely zeroed.
    Platform platformType = Platform::Pizza;
    std::map<std::string, int> resourceProcessors = {{"Dough", 1}};
    int resourceSupplyLevel = 2;
    DateTime since = DateTime(2020, 1, 1, DateTimeKind::Utc);
    bool operator==(const Levels&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Levels, platformType, resourceProcessors,
                                                resourceSupplyLevel, since)

class SaveFileTest : public testing::DataFolderTest {
protected:
    // The file as another process (the next run) would read it.
    nlohmann::json OnDisk(const std::string& name = "save.json") const {
        // A missing file gives a null value, while text that is not JSON makes parse throw and so
        // fails the test.
        const auto text = ReadRaw(name);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
};

// ---- every kind of value comes back from the disk as it was saved ----

struct RoundTripCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    std::string name;
    // Hides the value's type, so that cases for int, maps and records fit into one parameter type.
    std::function<void(const std::string& key)> run;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

template <class T>
RoundTripCase RoundTrip(std::string name, T value) {
    // The value is captured by copy because the case runs long after this function has returned.
    return {std::move(name), [value](const std::string& key) {
                { SaveFile("save.json").Save(key, value); }
                // No object holds the file now: the next one reads the disk.
                const SaveFile reopened("save.json");
                EXPECT_TRUE(reopened.KeyExists(key));
                const T loaded = reopened.Load<T>(key);
                EXPECT_TRUE(loaded == value);
                // Reads once more through the overload with a default, which has to prefer the
                // stored value over T{}.
                EXPECT_TRUE(reopened.Load<T>(key, T{}) == value);
            }};
}

// DateTime compares ticks only, so its kind is checked apart.
RoundTripCase DateRoundTrip(std::string name, DateTime value) {
    return {std::move(name), [value](const std::string& key) {
                { SaveFile("save.json").Save(key, value); }
                const auto loaded = SaveFile("save.json").Load<DateTime>(key);
                EXPECT_EQ(loaded.Ticks(), value.Ticks());
                EXPECT_EQ(loaded.Kind(), value.Kind());
            }};
}

// Adds the parameter to the common fixture here alone, so the plain TEST_F tests can go on using
// SaveFileTest without one.
class SaveFileRoundTrip : public SaveFileTest,
                          public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SaveFileRoundTrip, ValueComesBackFromTheDisk) {
    LogCapture log;
    GetParam().run("key");
    // For values equal to T{}, such as false or an empty list, a failed conversion would pass the
    // comparisons; it would also log a line, so the log has to be empty. The message is evaluated
    // only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// The open slots are the last of the first row and the first of the last row, so a grid that came
// back cut short or with rows and columns swapped would not compare equal.
PlatformRecord SampleRecord() {
    PlatformRecord record{Platform::Sushi, {Part{}, Part{}}};
    record.UnlockedParts[0].unlockedSlots[0][3] = true;
    record.UnlockedParts[1].partIndex = 4;
    record.UnlockedParts[1].unlockedSlots[9][0] = true;
    return record;
}

std::map<Platform, std::array<bool, 8>> SampleWaiters() {
    std::map<Platform, std::array<bool, 8>> waiters;
    // Assigning {} stores eight false values, so entries without a single true are written and
    // read back too.
    for (const auto p : {Platform::Burger, Platform::Cafe, Platform::Bakery}) waiters[p] = {};
    waiters[Platform::Cafe][7] = true;
    return waiters;
}

// Some literals need their odd form. The unicode text is split because a hex escape takes in the
// hex digits after it, so "\x87a" would be read as one escape. The text with an inner nul needs
// the s suffix, or it would end there. The extra tick on the local date checks that the finest
// unit survives, and 1 << 40 does not fit 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveFileRoundTrip,
    ::testing::Values(
        RoundTrip("int", 42), RoundTrip("int_min", std::numeric_limits<int>::min()),
        RoundTrip("int_max", std::numeric_limits<int>::max()),
        RoundTrip("int64", std::int64_t{1} << 40), RoundTrip("float", 0.1f),
        RoundTrip("float_huge", -3.4e38f), RoundTrip("double", 2.0 / 3.0),
        RoundTrip("bool_true", true), RoundTrip("bool_false", false),
        RoundTrip("text_empty", std::string()),
        RoundTrip("text_unicode", std::string("\xC3\x87"
                                              "a\xC4\x9F"
                                              "r\xC4\xB1 \xF0\x9F\x98\x80")),
        RoundTrip("text_escapes", "quote \" slash \\ newline \n tab \t nul \0 end"s),
        DateRoundTrip("date_local",
                      DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Local).AddTicks(1)),
        DateRoundTrip("date_utc", DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc)),
        DateRoundTrip("date_unspecified", DateTime(1999, 12, 31, 23, 59, 59)),
        RoundTrip("list_int", std::vector<int>{3, 1, 2}),
        RoundTrip("list_empty", std::vector<int>{}),
        RoundTrip("list_text", std::vector<std::string>{"Burger", "", "Sushi"}),
        RoundTrip("list_enum", std::vector<Platform>{Platform::Pizza, Platform::Burger}),
        RoundTrip("map_enum_to_bools", SampleWaiters()),
        RoundTrip("map_enum_to_int",
                  std::map<Platform, int>{{Platform::Bakery, 3}, {Platform::Sushi, 0}}),
        RoundTrip("map_nested",
                  std::map<std::string, std::map<std::string, int>>{
                      {"BurgerLand", {{"Burger", 2}, {"Sushi", -1}}}, {"WineLand", {}}}),
        RoundTrip("map_enum_nested",
                  std::map<Platform, std::map<Platform, int>>{
                      {Platform::Cafe, {{Platform::Pizza, 1}}}}),
        RoundTrip("grid_bool", Part{}.unlockedSlots),
        RoundTrip("grid_ragged", std::vector<std::vector<int>>{{1}, {}, {2, 3, 4}}),
        RoundTrip("record", SampleRecord()),
        RoundTrip("record_list", std::vector<Levels>{Levels{}, Levels{Platform::Cafe, {}, 0, {}}}),
        RoundTrip("record_map",
                  std::map<Platform, PlatformRecord>{{Platform::Sushi, SampleRecord()}})),
    [](const auto& info) { return info.param.name; });

// Stored files outlive this code: enumeration keys are the enumerators' integers.
TEST_F(SaveFileTest, EnumerationKeysAreStoredAsIntegers) {
    SaveFile save;
    save.Save("levels", std::map<Platform, int>{{Platform::Bakery, 3}, {Platform::Sushi, 1}});
    save.Save("record", PlatformRecord{Platform::Cafe, {}});
    // The JSON library writes a map whose keys are not strings as a list of pairs, and std::map
    // orders them by key, so Sushi (1) comes before Bakery (13) whatever the order of insertion.
    EXPECT_EQ(OnDisk()["levels"], nlohmann::json::parse("[[1,1],[13,3]]"));
    EXPECT_EQ(OnDisk()["record"],
              nlohmann::json::parse(R"({"platformType":2,"UnlockedParts":[]})"));
}

TEST_F(SaveFileTest, MissingFieldsKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    WriteRaw("save.json", R"({
        "part": {"partIndex": 3, "addedInAFutureVersion": true},
        "platform": {"platformType": 2},
        "levels": {},
        "levelsList": [{"resourceSupplyLevel": 5}, {"platformType": 1, "resourceProcessors": {}}]
    })");
    const SaveFile save;
    // Equals the stored part, which has no unlockedSlots: the full default grid is expected, and
    // the unknown field is expected to be dropped without harm.
    Part part;
    part.partIndex = 3;
    EXPECT_EQ(save.Load<Part>("part"), part);
    EXPECT_EQ(save.Load<PlatformRecord>("platform"), (PlatformRecord{Platform::Cafe, {}}));
    EXPECT_EQ(save.Load<Levels>("levels"), Levels{});
    Levels fifth;
    fifth.resourceSupplyLevel = 5;
    Levels sushi;
    sushi.platformType = Platform::Sushi;
    // The stored record does have this field, as an empty object, so it replaces the default
    // "Dough" entry and is not merged with it.
    sushi.resourceProcessors.clear();
    EXPECT_EQ(save.Load<std::vector<Levels>>("levelsList"), (std::vector<Levels>{fifth, sushi}));
}

// ---- values of another type read as the default, never as a crash ----

struct WrongTypeCase {
    const char* name;
    const char* stored;
    std::function<void(const SaveFile&)> check;
};

// T follows from the fallback, so 7 tests int, 7u unsigned and 1.5f float.
template <class T>
WrongTypeCase WrongType(const char* name, const char* stored, T fallback) {
    // Tries each way of reading. With a default the fallback comes back, TryLoad gives no value,
    // and Load without a default gives T{} and does not throw, because the key does exist; only
    // its value is unusable.
    return {name, stored, [fallback](const SaveFile& save) {
                EXPECT_TRUE(save.Load<T>("k", fallback) == fallback);
                EXPECT_FALSE(save.TryLoad<T>("k").has_value());
                EXPECT_TRUE(save.Load<T>("k") == T{});
                EXPECT_TRUE(save.KeyExists("k"));
            }};
}

TEST_F(SaveFileTest, AValueOfAnotherTypeReadsAsTheDefault) {
    // Each fallback differs from T{}, so the checks can tell the caller's default from a zero
    // value. The "too big" numbers are just valid JSON beyond the target's range: 5000000000 is
    // above the int maximum of 2147483647, and 1e300 above the float maximum of about 3.4e38.
    const WrongTypeCase cases[] = {
        WrongType("text as int", R"("12")", 7),
        WrongType("bool as int", "true", 7),
        WrongType("int as bool", "1", true),
        WrongType("too big for int", "5000000000", 7),
        WrongType("negative as unsigned", "-1", 7u),
        WrongType("fraction as int", "2.5", 7),
        WrongType("too big for float", "1e300", 1.5f),
        WrongType("null as int", "null", 7),
        WrongType("int as text", "12", std::string("name")),
        WrongType("object as list", R"({"a": 1})", std::vector<int>{1}),
        WrongType("list of texts as list of ints", R"(["a"])", std::vector<int>{1}),
        WrongType("flat list as enum map", "[1, 2]", std::map<Platform, int>{{Platform::Cafe, 1}}),
        WrongType("short array", "[true, false]", std::array<bool, 8>{true}),
        WrongType("text as date", R"("yesterday")", DateTime(2000, 1, 1)),
        WrongType("number as date", "0", DateTime(2000, 1, 1)),
        WrongType("record with a wrong field", R"({"partIndex": "three"})", Part{7}),
        WrongType("text as record", R"("part")", Part{7}),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored text goes in as raw JSON, so cases that mean a text value bring their own
        // quotes.
        WriteRaw("save.json", std::string(R"({"k": )") + c.stored + "}");
        LogCapture log;
        // The object of the previous case is gone by now, so this one reads the file just written
        // and not a document still in memory.
        const SaveFile save("save.json");
        c.check(save);
        EXPECT_TRUE(log.Contains("'k'"));
        // A value of the wrong type is reported by its key, but the file itself is sound and must
        // not be moved aside for it.
        EXPECT_FALSE(log.Contains("damaged"));
    }
}

TEST_F(SaveFileTest, NumbersConvertWhenTheValueFits) {
    // 2.0 has no fraction and so converts to int, unlike 2.5 in the test above. 4294967295 is the
    // largest 32-bit unsigned value, so it fits both unsigned and int64.
    WriteRaw("save.json", R"({"whole": 2.0, "int": 3, "big": 4294967295})");
    const SaveFile save;
    EXPECT_EQ(save.Load<int>("whole", 0), 2);
    EXPECT_FLOAT_EQ(save.Load<float>("int", 0), 3.0f);
    EXPECT_EQ(save.Load<unsigned>("big", 0), 4294967295u);
    EXPECT_EQ(save.Load<std::int64_t>("big", 0), 4294967295);
}

TEST_F(SaveFileTest, AMissingKeyIsAnErrorOnlyWithoutADefault) {
    const SaveFile save;
    {
        LogCapture log;
        EXPECT_EQ(save.Load("score", 12), 12);
        EXPECT_EQ(save.Load("name", "Player"), "Player");
        EXPECT_FALSE(save.TryLoad<int>("score").has_value());
        EXPECT_FALSE(save.KeyExists("score"));
        // Asking with a default, through TryLoad or through KeyExists treats a missing key as
        // normal, so none of them may log.
        EXPECT_TRUE(log.Lines().empty());
    }
    LogCapture log;
    try {
        save.Load<int>("score");
        // Reached only if Load returned. An exception of another type is not caught below and
        // fails the test as well.
        ADD_FAILURE() << "no exception";
    } catch (const SaveKeyNotFound& error) {
        EXPECT_EQ(error.Key(), "score");
    }
    EXPECT_TRUE(log.Contains("'score'"));
}

// ---- writing ----

TEST_F(SaveFileTest, EveryChangeReachesTheDiskAtOnce) {
    SaveFile save;
    save.Save("score", 10);
    save.Save("playerName", std::string("Ada"));
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"score": 10, "playerName": "Ada"})"));
    save.Save("score", 11);
    EXPECT_EQ(OnDisk()["score"], 11);
    save.DeleteKey("playerName");
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"score": 11})"));
    EXPECT_EQ(save.Keys(), std::vector<std::string>{"score"});
    save.DeleteFile();
    EXPECT_FALSE(ReadRaw("save.json").has_value());
    EXPECT_TRUE(save.Keys().empty());
    // Each write goes through a temporary file that is renamed over the target, so none may be
    // left after the saves and the delete.
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
}

TEST_F(SaveFileTest, ObjectsOfOneFileShareItsDocument) {
    // The default name is "save.json" too, so first and second work on one document, while other
    // has its own.
    SaveFile first;
    SaveFile second("save.json");
    SaveFile other("other.json");
    first.Save("score", 5);
    EXPECT_EQ(second.Load("score", 0), 5);
    EXPECT_FALSE(other.KeyExists("score"));
    second.DeleteKey("score");
    EXPECT_FALSE(first.KeyExists("score"));
    first.Save("portalKey", 2);
    // Deleting through one object also empties what the other sees, since there is no second copy
    // of the keys.
    second.DeleteFile();
    EXPECT_TRUE(first.Keys().empty());
    EXPECT_FALSE(ReadRaw("save.json").has_value());
    other.Save("score", 1);
    EXPECT_FALSE(first.KeyExists("score"));
}

TEST_F(SaveFileTest, ABatchWritesOnceWhenTheOutermostEnds) {
    SaveFile save;
    save.Save("score", 1);
    // A second object on the same file: the nested batch is opened through it, so the count of
    // open batches has to belong to the shared document and not to one object.
    SaveFile alias("save.json");
    {
        SaveFile::Batch outer(save);
        save.Save("score", 2);
        {
            SaveFile::Batch inner(alias);
            alias.Save("lifetimeScore", 3);
            save.DeleteKey("missing");
        }
        // The inner batch has ended but the outer has not, so the disk still holds the first save
        // while readers already get the new value.
        EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"score": 1})"));
        EXPECT_EQ(alias.Load("score", 0), 2);
    }
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"score": 2, "lifetimeScore": 3})"));
}

// The level change: delete everything, then keep a few keys, in one batch.
TEST_F(SaveFileTest, DeleteFileInsideABatchLeavesOnlyWhatFollows) {
    SaveFile save;
    save.Save("score", 100);
    save.Save("levelBasedLevelNumber", 3);
    {
        SaveFile::Batch batch(save);
        // Read before the delete, which empties the document; afterwards the default 1 would be
        // used and the result would be 2 instead of 4.
        const int next = save.Load("levelBasedLevelNumber", 1) + 1;
        save.DeleteFile();
        // The removal does not wait for the end of the batch; only the write of what follows does.
        EXPECT_FALSE(ReadRaw("save.json").has_value());
        save.Save("levelBasedLevelNumber", next);
    }
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"levelBasedLevelNumber": 4})"));
}

// A write that dies between the temporary file and the rename (here the
// process exits at that very moment) leaves the previous save intact, and
// its leftover temporary neither counts as the save nor blocks later writes.
TEST_F(SaveFileTest, ACrashBeforeTheRenameKeepsTheOldSave) {
    { SaveFile("save.json").Save("score", 1); }
    // The child is a copy of this thread alone: the disk writer's thread,
    // started by the save above, must hold nothing (no lock of its own, none
    // of the allocator's) that the child would wait on forever.
    Files::FlushToDisk();
    // The hook is set in the child process alone, so the saves further down run without it. _Exit
    // ends the child without destructors or exit handlers, as a crash would, and the code 7 shows
    // that it died in the hook and nowhere else.
    EXPECT_EXIT(
        {
            Files::SetBeforeRenameHook(
                [](const std::string&, const std::string&) { std::_Exit(7); });
            SaveFile("save.json").Save("score", 2);
        },
        ::testing::ExitedWithCode(7), "");

    const auto leftovers = EntriesContaining("save.json" + std::string(Files::TemporaryMarker));
    ASSERT_EQ(leftovers.size(), 1u);
    // The temporary already holds the complete new content, so the interruption really came after
    // writing and before the rename.
    EXPECT_EQ(OnDisk(leftovers[0])["score"], 2);
    EXPECT_EQ(OnDisk()["score"], 1);

    LogCapture log;
    SaveFile save;
    EXPECT_EQ(save.Load("score", 0), 1);
    save.Save("score", 3);
    EXPECT_EQ(OnDisk()["score"], 3);
    // The later save also cleared away the temporary that the dead process had left.
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
    EXPECT_TRUE(log.Lines().empty());
}

// ---- damaged files ----

TEST_F(SaveFileTest, ADamagedFileIsReportedOnceKeptAsideAndTreatedAsEmpty) {
    // A fixed time makes the name of the copy predictable: 14:07:09 UTC on 5 March 2024 becomes
    // 20240305T140709Z.
    Clock::Set(DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc));
    // Besides broken text, this covers valid JSON that is not an object, such as a list or a bare
    // string, and a string with a byte that is not UTF-8. The s suffix keeps the bytes after the
    // leading nul.
    const std::string cases[] = {
        "{not json",
        "",
        R"({"score": 1)",
        "[1, 2, 3]",
        R"("just text")",
        "\0\xff\xfe garbage"s,
        "{\"playerName\": \"\xff\"}",
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(::testing::PrintToString(damaged));
        WriteRaw("save.json", damaged);
        LogCapture log;
        {
            SaveFile save;
            EXPECT_FALSE(save.KeyExists("score"));
            EXPECT_TRUE(save.Keys().empty());
            EXPECT_EQ(save.Load("score", 9), 9);
            save.Save("score", 5);
            EXPECT_EQ(save.Load("score", 0), 5);
        }
        // Reopened (the next run): the new file is sound and nothing is reported again.
        EXPECT_EQ(SaveFile().Load("score", 0), 5);
        EXPECT_EQ(OnDisk()["score"], 5);
        // The four reads, the save and the reopening together give a single report, and the line
        // count below shows that nothing else was logged.
        EXPECT_EQ(log.Count("damaged"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);

        const auto aside = EntriesContaining(".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0], "save.json.corrupt-20240305T140709Z");
        EXPECT_EQ(ReadRaw(aside[0]), damaged);
        // The clock stands still, so a copy left here would make the next case's copy take a
        // numbered name and break the check for exactly one.
        std::filesystem::remove(PathOf(aside[0]));
        std::filesystem::remove(PathOf("save.json"));
    }
}

TEST_F(SaveFileTest, EachDamagedFileKeepsItsOwnCopy) {
    Clock::Set(DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc));
    LogCapture log;
    // Each SaveFile here is a temporary, so the next round reads the disk anew. KeyExists alone is
    // enough to find the damage and move the file aside.
    for (const char* damaged : {"first {", "second {", "third {"}) {
        WriteRaw("save.json", damaged);
        EXPECT_FALSE(SaveFile().KeyExists("score"));
    }
    EXPECT_EQ(log.Count("damaged"), 3);
    // All three copies would get the same time stamp, so the later ones take -1 and -2 and do not
    // overwrite the first.
    EXPECT_EQ(ReadRaw("save.json.corrupt-20240305T140709Z"), "first {");
    EXPECT_EQ(ReadRaw("save.json.corrupt-20240305T140709Z-1"), "second {");
    EXPECT_EQ(ReadRaw("save.json.corrupt-20240305T140709Z-2"), "third {");
}

// Something that cannot be read at all counts as damaged as well.
TEST_F(SaveFileTest, AnUnreadableSaveIsKeptAsideToo) {
    Clock::Set(DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc));
    // A folder in the file's place cannot be read as a file. The folder inside it lets the last
    // check show that the whole tree was moved, not just replaced.
    std::filesystem::create_directories(PathOf("save.json/inside"));
    LogCapture log;
    SaveFile save;
    EXPECT_TRUE(save.Keys().empty());
    save.Save("score", 1);
    EXPECT_EQ(OnDisk()["score"], 1);
    EXPECT_EQ(log.Count("damaged"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("save.json.corrupt-20240305T140709Z/inside")));
}

TEST_F(SaveFileTest, ARefusedNameStaysInMemory) {
    LogCapture log;
    // The name leads out of the data folder, so the store gets no path and writes nothing, yet it
    // goes on serving values from memory.
    SaveFile save("../outside.json");
    save.Save("score", 4);
    EXPECT_EQ(save.Load("score", 0), 4);
    EXPECT_EQ(save.Path(), "");
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir).parent_path() / "outside.json"));
    EXPECT_TRUE(log.Contains("refused"));
}

// ---- a frame's changes make one write at its end ----

// Runs the given saves in its Update and records what readers and the disk
// saw meanwhile.
class SavesInUpdate : public Component {
public:
    std::function<void()> saves;
    void Update() override {
        if (saves) saves();
        // Runs the saves in one frame only, so that the next Step is a frame without changes.
        saves = nullptr;
    }
};

// Lets the save file and the preferences go through the same steps and checks.
struct FrameWriteCase {
    const char* name;
    const char* file;
    std::function<void()> changeThreeTimes;
    std::function<int()> readBack;  // what a reader in the same frame sees
};

// Several changes in one frame: each is visible at once, and the file is
// replaced once, when the frame ends, with the last of them.
TEST_F(SaveFileTest, AFrameWritesEachChangedFileOnceAtItsEnd) {
    SaveFile save("save.json");
    const std::vector<FrameWriteCase> cases = {
        {"save file", "save.json",
         [&] {
             for (int i = 1; i <= 3; ++i) {
                 save.Save("coins", i);
                 SaveFile::Batch batch(save);  // a batch ending inside a frame waits too
                 save.Save("gems", i);
             }
         },
         [&] { return save.Load("coins", 0); }},
        {"preferences", Preferences::FileName,
         [] {
             for (int i = 1; i <= 3; ++i) {
                 Preferences::SetInt("coins", i);
                 // Reports success although the write itself still waits for the end of the frame.
                 EXPECT_TRUE(Preferences::Save());
             }
         },
         [] { return Preferences::GetInt("coins"); }},
    };
    Engine engine;
    auto* saver = GameObject::Create("saver")->AddComponent<SavesInUpdate>();
    for (const FrameWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Files::PathFor(c.file);
        int writes = 0;
        Files::SetBeforeRenameHook([&](const std::string&, const std::string& target) {
            // Other files may be written in the same frame, so only renames onto this case's file
            // count.
            if (target == path) ++writes;
        });
        int seen = 0;
        // Starts as true, so the check below also fails if Update never ran; seen starts at 0 for
        // the same reason.
        bool onDiskInFrame = true;
        saver->saves = [&] {
            c.changeThreeTimes();
            seen = c.readBack();
            onDiskInFrame = ReadRaw(c.file).has_value();
        };
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(seen, 3) << "visible to a reader at once";
        EXPECT_FALSE(onDiskInFrame) << "not written inside the frame";
        // Three rounds of changes, each with its own batch or Save call, still come down to a
        // single replacement of the file.
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(OnDisk(c.file).value("coins", 0), 3);
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(writes, 1) << "a frame without changes writes nothing";
        // The hook refers to writes and path of this iteration, so it has to go before they do.
        Files::SetBeforeRenameHook({});
    }
}

// A write whose text equals the file this process left there changes
// nothing and is not made; anything else on the disk (changed, replaced or
// removed from outside) is replaced by the store's content as before.
TEST_F(SaveFileTest, AnUnchangedFileIsNotWrittenAgain) {
    SaveFile save("save.json");
    const std::string path = Files::PathFor("save.json");
    int writes = 0;
    Files::SetBeforeRenameHook([&](const std::string&, const std::string& target) {
        if (target == path) ++writes;
    });
    // Sets the starting content for the cases; gems stays 2 throughout and shows that the other
    // key is kept.
    save.Save("coins", 1);
    save.Save("gems", 2);
    struct Case {
        const char* name;
        std::function<void()> between;  // what happens to the file first
        std::function<void()> save;
        int writes;
        int coinsOnDisk;
    };
    // The cases share one file and run in order, each starting from what the last one left:
    // "changed back" needs the 3 saved just before it. Saving 1.0f counts as a change because the
    // text becomes 1.0, although JSON comparison treats 1 and 1.0 as equal.
    const std::vector<Case> cases = {
        {"the same value again", [] {}, [&] { save.Save("coins", 1); }, 0, 1},
        {"a batch that ends where it began", [] {},
         [&] {
             SaveFile::Batch batch(save);
             save.Save("coins", 5);
             save.Save("coins", 1);
         },
         0, 1},
        {"the same number as a float", [] {}, [&] { save.Save("coins", 1.0f); }, 1, 1},
        {"and back to an integer", [] {}, [&] { save.Save("coins", 1); }, 1, 1},
        {"a changed value", [] {}, [&] { save.Save("coins", 3); }, 1, 3},
        {"changed back", [] {}, [&] { save.Save("coins", 1); }, 1, 1},
        {"edited in place from outside",
         [&] { WriteRaw("save.json", R"({"coins": 9, "gems": 2})"); },
         [&] { save.Save("coins", 1); }, 1, 1},
        {"removed from outside", [&] { std::filesystem::remove(PathOf("save.json")); },
         [&] { save.Save("coins", 1); }, 1, 1},
        {"after all that, the same value", [] {}, [&] { save.Save("coins", 1); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.between();
        // Reset after the outside change, so that only the replacements made by the case's own
        // save are counted.
        writes = 0;
        c.save();
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(OnDisk(), nlohmann::json({{"coins", c.coinsOnDisk}, {"gems", 2}}));
    }
}

// Outside a frame (start-up, quit) a change is written at once.
TEST_F(SaveFileTest, AChangeOutsideAFrameIsWrittenAtOnce) {
    SaveFile save("save.json");
    save.Save("coins", 7);
    // save is still open when the file is read, so the write came from Save itself and not from
    // closing the object.
    EXPECT_EQ(OnDisk().value("coins", 0), 7);
}

}  // namespace
}  // namespace engine
