#include "platform/JsonStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StorageFixtures.h"
#include "platform/Files.h"

namespace engine {
namespace {

class JsonStoreTest : public testing::DataFolderTest {};

// A write serialises only the members changed since the one before; every
// way the object can change must still reach the file, which must always
// read as nlohmann's dump of the whole object.
TEST_F(JsonStoreTest, EveryKindOfChangeReachesTheFileWhole) {
    JsonStore store(Files::PathFor("store.json"));
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"first members",
         [&] {
             store.Set("b", 1);
             store.Set("a", nlohmann::json::array({1.5, "x"}));
             store.Set("c", "text");
         }},
        {"one member replaced",
         [&] {
             store.Set("a", nlohmann::json{{"nested", true}});
         }},
        {"a member added in front", [&] { store.Set("0first", nullptr); }},
        {"a member erased", [&] { EXPECT_TRUE(store.Erase("b")); }},
        {"erased and set again in one go",
         [&] {
             store.Erase("c");
             store.Set("c", -0.0);
         }},
        {"set and erased in one go",
         [&] {
             store.Set("gone", 5);
             store.Erase("gone");
         }},
        {"members changed, added and erased at once, with others between",
         [&] {
             for (const char* key : {"k1", "k2", "k3", "k4", "k5", "k6"}) store.Set(key, key);
             ASSERT_TRUE(store.Write());
             store.Set("0first", "changed first");
             store.Set("k2", 2);
             store.Set("k25", "new between");
             store.Erase("k4");
             store.Set("k6", nlohmann::json::array());
             store.Set("z", "new last");
         }},
        {"a member changed through the object itself",
         [&] { store.Root()["a"]["nested"] = false; }},
        {"then one set again", [&] { store.Set("d", "bad \xc3 byte"); }},
        {"the object replaced whole",
         [&] {
             store.Root() = nlohmann::json{{"only", 1}};
         }},
        {"nothing", [] {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(store.Write());
        EXPECT_EQ(ReadRaw("store.json"),
                  store.Object().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

// The kept member texts describe the object that was written: a store read
// again (dropped, or deleted) starts from what the file holds then.
TEST_F(JsonStoreTest, MemberTextsFollowTheObjectAcrossReloads) {
    JsonStore store(Files::PathFor("store.json"));
    store.Set("kept", 1);
    store.Set("other", 2);
    ASSERT_TRUE(store.Write());

    WriteRaw("store.json", R"({"fromOutside": 7, "kept": 1})");
    store.Forget();
    store.Set("kept", 3);
    ASSERT_TRUE(store.Write());
    EXPECT_EQ(ReadRaw("store.json"), R"({"fromOutside":7,"kept":3})");

    store.DeleteFile();
    store.Set("fresh", true);
    ASSERT_TRUE(store.Write());
    EXPECT_EQ(ReadRaw("store.json"), R"({"fresh":true})");
}

}  // namespace
}  // namespace engine
