/*
 * Runs inbox and honor wall calls against scripted HTTP answers and checks what reaches the
 * caller, the log and the request body. The inbox tests put the same answer through two layers:
 * the service task faults with an exception, while the manager task completes with an empty list
 * or false and logs the failure. The honor wall tests use callbacks instead of tasks, so List and
 * Grant gather them in an Outcome and wait until one has arrived. An answer must be scripted
 * before the call that is meant to receive it.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTeamTestSupport.h"
#include "social/boards/HonorWall.h"
#include "social/inbox/InboxManager.h"
#include "social/inbox/InboxService.h"

namespace socialtest {
namespace {

namespace M = TarvelonSocial::Model;
using nlohmann::json;

const char* const kInbox = "/inbox/get";
const char* const kRead = "/inbox/mark_as_read";

using SocialInboxTest = TeamFixture;

TEST_F(SocialInboxTest, AnswersAndTheirLists) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        std::vector<std::int32_t> ids;
        bool fails;
    };
    // The metadata field is a string that holds escaped JSON, so it must come back as the plain
    // text {"gift":1} and not as a parsed object. The second item has just an id, which shows that
    // the other fields may be missing.
    const std::string items =
        R"({"items":[{"id":3,"sender_social_id":"s","metadata":"{\"gift\":1}",
                      "sender_player_info":{"player_name":"Sam"}},{"id":4}]})";
    // A 2xx status does not decide the result alone: 201 with items is read like 200, but 204
    // without a body faults. An object without "items" is a valid empty inbox.
    const std::vector<Case> cases = {
        {"ok", test::ScriptedResponse::Ok(items), {3, 4}, false},
        {"created_with_items", test::ScriptedResponse::Status(201, items), {3, 4}, false},
        {"no_items", test::ScriptedResponse::Ok("{}"), {}, false},
        {"no_content", test::ScriptedResponse::Status(204), {}, true},
        {"error_body",
         test::ScriptedResponse::Status(410, R"({"error_code":4001,"msg":"Gone"})"),
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log counts below are exact, so lines from the case before must be gone.
        log.Clear();
        social.Answer(kInbox, c.answer);
        auto service = InboxService::GetInboxAsync();
        auto manager = InboxManager::GetInbox();
        ASSERT_TRUE(AwaitTask(service) && AwaitTask(manager));
        EXPECT_EQ(service.IsFaulted(), c.fails);
        std::vector<std::int32_t> ids;
        // The manager's result is read even for the failing cases, where it must be an empty list
        // and not a fault.
        for (const M::InboxItem& item : manager.Result()) ids.push_back(item.id);
        EXPECT_EQ(ids, c.ids);
        // Two lines per failing case, because the manager's call goes through the service as well:
        // one from the direct call and one from the manager's.
        EXPECT_EQ(log.Count("<InboxService> Error getting inbox: "), c.fails ? 2 : 0);
        EXPECT_EQ(log.Count("<InboxManager> Error getting inbox: Failed to retrieve inbox"),
                  c.fails ? 1 : 0);
        if (!ids.empty()) {
            EXPECT_EQ(manager.Result().at(0).sender_player_info.PlayerName, "Sam");
            EXPECT_EQ(manager.Result().at(0).metadata, R"({"gift":1})");
        }
    }
}

TEST_F(SocialInboxTest, AnErrorBodyBecomesTheInnerMessage) {
    social.Answer(kRead,
                  test::ScriptedResponse::Status(410, R"({"error_code":4001,"msg":"Gone"})"));
    auto service = InboxService::MarkAsReadAsync(3);
    ASSERT_TRUE(AwaitTask(service));
    // The error pointer owns nothing, so keep is declared in this scope to hold the exception
    // while the checks below read it.
    std::exception_ptr keep;
    const auto* error = FailureAs<InboxOperationException>(service, keep);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->what(), "Failed to mark inbox item as read");
    try {
        // An exception_ptr can't be inspected directly, so it is thrown again to read its text.
        // Code 4001 and msg "Gone" are joined as "Error 4001: Gone".
        std::rethrow_exception(error->InnerException());
    } catch (const std::exception& inner) {
        EXPECT_STREQ(inner.what(), "Error 4001: Gone");
    }
    EXPECT_EQ(json::parse(social.RequestsTo(kRead).at(0).body).at("id"), 3);

    // The same 410 answer is still scripted. The manager reports it as false and logs the outer
    // message, not the server's text.
    auto manager = InboxManager::MarkAsRead(3);
    ASSERT_TRUE(AwaitTask(manager));
    EXPECT_FALSE(manager.Result());
    EXPECT_TRUE(
        log.Contains("<InboxManager> Error marking inbox item as read: Failed to mark inbox "
                     "item as read"));

    // Marking as read needs no content in the answer: an empty 200 body counts as success.
    social.Answer(kRead, test::ScriptedResponse::Ok(""));
    auto accepted = InboxManager::MarkAsRead(3);
    ASSERT_TRUE(AwaitTask(accepted));
    EXPECT_TRUE(accepted.Result());
}

class SocialHonorWallTest : public TeamFixture {
protected:
    struct Outcome {
        int successes = 0;
        // Stays empty when success is reported without a list, which differs from a list with no
        // honors in it.
        std::optional<M::HonorWallResponse> list;
        std::vector<std::string> errors;
        bool Done() const { return successes > 0 || !errors.empty(); }
    };

    Outcome List() {
        Outcome out;
        HonorWall::Instance().GetHonors(
            [&out](const std::optional<M::HonorWallResponse>& list) {
                ++out.successes;
                out.list = list;
            },
            [&out](const std::string& e) { out.errors.push_back(e); });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }

    Outcome Grant(std::int32_t id) {
        Outcome out;
        HonorWall::Instance().GrantHonor(
            id, [&out] { ++out.successes; },
            [&out](const std::string& e) { out.errors.push_back(e); });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }
};

TEST_F(SocialHonorWallTest, ListsAndGrants) {
    social.Answer("/honorwall",
                  test::ScriptedResponse::Ok(R"([{"id":1,"name":"First dish","unlocked_at":17}])"));
    Outcome listed = List();
    ASSERT_TRUE(listed.list);
    ASSERT_EQ(listed.list->size(), 1u);
    EXPECT_EQ(listed.list->at(0).name, "First dish");
    EXPECT_EQ(listed.list->at(0).unlocked_at, 17);

    social.Answer("/honorwall", test::ScriptedResponse::Ok("[]"));
    listed = List();
    ASSERT_TRUE(listed.list);
    EXPECT_TRUE(listed.list->empty());

    // The body is the same "[]" as before, but with 201 the success callback gets no list at all
    // instead of an empty one.
    social.Answer("/honorwall", test::ScriptedResponse::Status(201, "[]"));
    listed = List();
    EXPECT_EQ(listed.successes, 1);
    EXPECT_FALSE(listed.list);

    social.Answer("/honorwall/grant", test::ScriptedResponse::Status(201));
    EXPECT_EQ(Grant(7).successes, 1);
    EXPECT_EQ(json::parse(social.RequestsTo("/honorwall/grant").at(0).body).at("id"), 7);

    // The error callback gets the bare msg text; code 3 is not put in front, unlike the inbox's
    // inner message.
    social.Answer("/honorwall/grant", test::ScriptedResponse::Status(
                                          409, R"({"error_code":3,"msg":"Already granted"})"));
    const Outcome refused = Grant(7);
    EXPECT_EQ(refused.successes, 0);
    EXPECT_EQ(refused.errors, std::vector<std::string>{"Already granted"});
}

}  // namespace
}  // namespace socialtest
