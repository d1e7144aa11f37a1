/*
 * Checks how ChatMessageModel turns chat records from the server into typed message objects, and
 * how it orders them. Record builds the JSON, Convert parses it into a MessageContentPayload and
 * passes it on with the sets of helped and claimed message ids, and the tests cast the result to
 * the class they expect. Join requests made locally from a TeamMember are covered as well, under a
 * fixed clock because their ids contain the current tick.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/ChatMessage.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace {

using nlohmann::json;
using TarvelonSocial::Chat::MessageContentPayload;

// The record goes through the JSON parser first, so these tests cover the payload's member names
// as well as the conversion. Every message lands on channel "team_t1".
std::shared_ptr<ChatMessage> Convert(const json& record, const std::set<std::string>& helped = {},
                                     const std::set<std::string>& claimed = {}) {
    return ChatMessageModel::Convert(record.get<MessageContentPayload>(), "team_t1", helped,
                                     claimed);
}

// Every record carries the id "m1", which is why the helped and claimed sets in the tests below
// name "m1" to hit and "m2" to miss.
json Record(const std::string& kind, json payload) {
    return {{"id", "m1"},           {"sender", "s1"},     {"sender_name", "Ann"},
            {"payload_type", kind}, {"payload", payload}, {"created_at", 11},
            {"updated_at", 12}};
}

// Shared by the join, kick and role records: the plain members describe the player who acted, the
// target_ members the player acted upon.
const json kAction = {{"social_id", "a"},          {"player_name", "A"},
                      {"profile_picture", "pa"},   {"target_social_id", "b"},
                      {"target_player_name", "B"}, {"target_profile_picture", "pb"}};

TEST(ChatMessageModelTest, EveryKindConvertsToItsClass) {
    // For a row with converts false the type is not looked at, because the result is null; it is
    // filled in just to complete the row.
    struct Case {
        const char* name;
        json record;
        bool converts;
        ChatMessageType type;
    };
    // Works on a copy, since the other rows use kAction as it stands.
    json roleUpdate = kAction;
    roleUpdate.update({{"team_id", "t1"}, {"old_role", 1}, {"new_role", 2}});
    // The rows that must give null are a text or reward without its own member, a kind with no
    // message class here (team_updates) and a null payload. The first row is in upper case to show
    // that the kind is matched without regard to case.
    const std::vector<Case> cases = {
        {"text", Record("TEXT", {{"text_message", "hi"}}), true, ChatMessageType::TEXT},
        {"text_without_text", Record("text", json::object()), false, ChatMessageType::TEXT},
        {"help", Record("help_request", {{"help_request", {{"requested", 5}, {"received", 2}}}}),
         true, ChatMessageType::HELP},
        {"reward", Record("reward", {{"reward", {{"reward_id", "r"}, {"max_receiver", 3}}}}), true,
         ChatMessageType::REWARD},
        {"reward_without_member", Record("reward", {{"help_request", json::object()}}), false,
         ChatMessageType::REWARD},
        {"join_request", Record("join_request", {{"join_request", {{"social_id", "x"}}}}), true,
         ChatMessageType::JOIN_REQUEST},
        {"join_accept", Record("join_accept", {{"join_accept", kAction}}), true,
         ChatMessageType::JOIN_ACCEPT},
        {"join_reject", Record("join_reject", {{"join_reject", kAction}}), true,
         ChatMessageType::JOIN_REJECT},
        {"kick", Record("kick", {{"kick", kAction}}), true, ChatMessageType::KICK},
        {"member_left",
         Record("member_left", {{"member_left", {{"social_id", "a"}, {"team_id", "t1"}}}}), true,
         ChatMessageType::MEMBER_LEFT},
        {"member_role_updated",
         Record("member_role_updated", {{"member_role_updated", roleUpdate}}), true,
         ChatMessageType::MEMBER_ROLE_UPDATED},
        {"team_updates", Record("team_updates", json::object()), false, ChatMessageType::TEXT},
        {"no_payload", Record("text", nullptr), false, ChatMessageType::TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = Convert(c.record);
        // Stops the test on a mismatch, so the member checks below run on a message that exists;
        // the rows meant to give null are skipped on the next line.
        ASSERT_EQ(message != nullptr, c.converts);
        if (!message) continue;
        EXPECT_EQ(message->Type, c.type);
        EXPECT_EQ(message->ID, "m1");
        EXPECT_EQ(message->Channel, "team_t1");
        EXPECT_EQ(message->CreatedAt, 11);
        EXPECT_EQ(message->UpdatedAt, 12);
        EXPECT_EQ(message->Sender.id, "s1");
        EXPECT_EQ(message->Sender.name, "Ann");
    }
    EXPECT_EQ(ChatMessageModel::Convert(std::nullopt, "team_t1", {}, {}), nullptr);

    // The table compares just the shared members. The cast proves the concrete class as well,
    // since it yields null for another one, and gives access to the role fields.
    const auto role = std::dynamic_pointer_cast<MemberRoleUpdatedMessage>(
        Convert(Record("member_role_updated", {{"member_role_updated", roleUpdate}})));
    ASSERT_TRUE(role);
    EXPECT_EQ(role->TargetProfilePicture, "pb");
    EXPECT_EQ(role->OldRole, 1);
    EXPECT_EQ(role->NewRole, 2);
    EXPECT_EQ(role->TeamId, "t1");
}

TEST(ChatMessageModelTest, HelpedAndClaimedSetsMarkTheMessages) {
    // "me" is listed among the senders on purpose: the helped mark must come from the set of ids
    // passed to Convert and not from this list.
    const json help =
        Record("help_request", {{"help_request", {{"requested", 5}, {"senders", {"me"}}}}});
    const auto helped = std::dynamic_pointer_cast<HelpMessage>(Convert(help, {"m1"}));
    ASSERT_TRUE(helped);
    EXPECT_TRUE(helped->IsHelpedByMe());
    EXPECT_EQ(helped->Max, 5);
    EXPECT_EQ(helped->Senders, std::vector<std::string>{"me"});
    const auto notHelped = std::dynamic_pointer_cast<HelpMessage>(Convert(help, {"m2"}));
    EXPECT_FALSE(notHelped->IsHelpedByMe()) << "being among the senders is not enough";

    const json reward = Record("reward", {{"reward", {{"reward_id", "r"}}}});
    // The claimed set is the last argument, so the helped set is passed empty here. The check at
    // the end swaps them: "m1" among the helped ids must leave a reward unclaimed.
    const auto claimed = std::dynamic_pointer_cast<RewardMessage>(Convert(reward, {}, {"m1"}));
    ASSERT_TRUE(claimed);
    EXPECT_TRUE(claimed->IsClaimedByMe());
    EXPECT_TRUE(claimed->Receivers.empty());
    EXPECT_FALSE(
        std::dynamic_pointer_cast<RewardMessage>(Convert(reward, {"m1"}))->IsClaimedByMe());
}

TEST(ChatMessageModelTest, SenderNames) {
    struct Case {
        const char* sender;
        const char* name;
        const char* expected;
    };
    // The two admin ids serve as the display name themselves, even where the record says "Sys".
    // Any other sender shows the given name, or "Unknown" when there is none.
    for (const Case& c : {Case{"system-admin", "Sys", "system-admin"},
                          Case{"dashboard-admin", "", "dashboard-admin"}, Case{"s1", "", "Unknown"},
                          Case{"s1", "Bo", "Bo"}}) {
        SCOPED_TRACE(c.sender);
        json record = Record("text", {{"text_message", "hi"}});
        record["sender"] = c.sender;
        record["sender_name"] = c.name;
        record["sender_profile_picture"] = "pic";
        const auto message = Convert(record);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Sender.name, c.expected);
        EXPECT_EQ(message->Sender.profilePicture, "pic");
    }
}

TEST(ChatMessageModelTest, AutoAcceptedWhenNobodyActed) {
    json action = kAction;
    const auto byMember = std::dynamic_pointer_cast<JoinAcceptMessage>(
        Convert(Record("join_accept", {{"join_accept", action}})));
    ASSERT_TRUE(byMember);
    EXPECT_FALSE(byMember->AutoAccepted());
    EXPECT_EQ(byMember->TargetPlayerName, "B");
    // Just the acting player's id changes between the two conversions; the target stays the same,
    // so the flag depends on who acted.
    action["social_id"] = "";
    const auto automatic = std::dynamic_pointer_cast<JoinAcceptMessage>(
        Convert(Record("join_accept", {{"join_accept", action}})));
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->AutoAccepted());
}

class ChatMessageModelJoinRequestTest : public ::testing::Test {
protected:
    // The clock is shared by the whole process, so a time left fixed here would leak into the
    // tests that run later.
    void TearDown() override { engine::Clock::UseSystem(); }
};

TEST_F(ChatMessageModelJoinRequestTest, SyntheticRequestsCarryTheIdAndTheTick) {
    const engine::DateTime now(2026, 12, 26, 10, 0, 0);
    // With the clock fixed, both requests get the same tick, and the ids and timestamps can be
    // compared exactly.
    engine::Clock::Set(now);
    TeamMember a;
    a.id = "a";
    a.name = "Ann";
    a.profilePicture = "pa";
    // Copies the picture and the name too, so the missing picture on the second request comes from
    // its History origin and not from the input.
    TeamMember b = a;
    b.id = "b";
    const auto first =
        ChatMessageModel::MakeJoinRequest(a, ChatMessageModel::JoinRequestOrigin::Refresh);
    const auto second =
        ChatMessageModel::MakeJoinRequest(b, ChatMessageModel::JoinRequestOrigin::History);
    const std::string ticks = std::to_string(now.Ticks());
    EXPECT_EQ(first->ID, "join_request_a_" + ticks);
    EXPECT_EQ(second->ID, "join_request_b_" + ticks);
    EXPECT_EQ(first->CreatedAt, now.Ticks());
    EXPECT_EQ(first->UpdatedAt, now.Ticks());
    EXPECT_EQ(first->Type, ChatMessageType::JOIN_REQUEST);
    EXPECT_TRUE(first->Channel.empty());
    EXPECT_EQ(first->RequestingProfilePicture, "pa");
    EXPECT_EQ(first->Sender.profilePicture, "pa");
    EXPECT_TRUE(second->Sender.profilePicture.empty()) << "the history copies no picture";
    EXPECT_EQ(second->Sender.name, "Ann");
}

TEST(ChatMessageModelTest, OrderingsCompareIdsOrdinally) {
    auto text = [](const std::string& id) {
        auto m = std::make_shared<TextMessage>();
        m->ID = id;
        // Returned as the base pointer, so that texts and requests fit into the same vector.
        return std::shared_ptr<ChatMessage>(m);
    };
    auto request = [](const std::string& id) {
        auto m = std::make_shared<JoinRequestMessage>();
        m->ID = id;
        return std::shared_ptr<ChatMessage>(m);
    };
    // Mixes both classes and both cases, and uses the id "a" twice, once for each class.
    std::vector<std::shared_ptr<ChatMessage>> list = {request("b"), text("z"), text("B"),
                                                      request("a"), text("a")};
    // Reads the list by reference, so each call reports the order at that moment.
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m->ID);
        return out;
    };
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
        return ChatMessageModel::JoinRequestsLast(*x, *y);
    });
    // The texts come first and the requests after them, each group by id. "B" precedes "a" because
    // the comparison is by character code, 66 against 97.
    EXPECT_EQ(ids(), (std::vector<std::string>{"B", "a", "z", "a", "b"}));
    // The text and the request with id "a" compare equal here, so a stable sort is what keeps
    // their relative order defined.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return ChatMessageModel::ById(*x, *y); });
    EXPECT_EQ(ids(), (std::vector<std::string>{"B", "a", "a", "b", "z"}));
}

}  // namespace
