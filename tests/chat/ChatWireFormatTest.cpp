/*
 * Pins the JSON that the chat exchanges with its server. Outgoing payloads go through
 * WriteEnvelope and are compared as exact text, so key order, spacing and left-out fields all
 * count. Incoming records are parsed from small samples: absent fields fall back to empty values,
 * while the wrongly typed fields tried here throw.
 */
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/ChatWireFormat.h"

namespace {

using namespace TarvelonSocial::Chat;
using nlohmann::json;
using nlohmann::ordered_json;

TEST(ChatWireFormatTest, OutgoingEnvelopesAreCompactAndOrdered) {
    // An unset from_message_id is left out of the JSON, but an empty one is written as "". The
    // request id is fixed because a default-built payload gets a fresh one, which no expected text
    // could match.
    HistoryRequestedPayload fromNone;
    fromNone.limit = 20;
    fromNone.request_id = "r-1";
    HistoryRequestedPayload fromEmpty = fromNone;
    fromEmpty.from_message_id = "";
    // Converting to ordered_json keeps the order in which the fields were written; plain json
    // would sort the envelope as channel, id, payload, type. A payload without fields must still
    // appear as {}, not null.
    const std::vector<std::pair<ordered_json, std::string>> cases = {
        {ConnectPayload{}, R"({"id":"m-1","type":"t","channel":"team_7","payload":{}})"},
        {NewMessagePayload{"hi \"all\""},
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"body":"hi \"all\""}})"},
        {RequestHelpPayload{3},
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"requested":3}})"},
        {GrantRewardPayload{5, "gold"},
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"max_receiver":5,"reward_id":"gold"}})"},
        {SendHelpPayload{"msg-9"},
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"target_message_id":"msg-9"}})"},
        {ClaimRewardPayload{"msg-8"},
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"target_message_id":"msg-8"}})"},
        {fromNone,
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"limit":20,"request_id":"r-1"}})"},
        {fromEmpty,
         R"({"id":"m-1","type":"t","channel":"team_7","payload":{"from_message_id":"","limit":20,"request_id":"r-1"}})"},
    };
    for (const auto& [payload, text] : cases)
        EXPECT_EQ(WriteEnvelope("m-1", "t", "team_7", payload), text);
    // The byte 0xff is not valid UTF-8, and the JSON library throws instead of writing a broken
    // string.
    EXPECT_THROW(WriteEnvelope("m-1", "t", "c", NewMessagePayload{"\xff"}), json::exception);
}

TEST(ChatWireFormatTest, IdsChannelsAndCase) {
    // regex_match has to cover the whole string: 36 characters, with lower-case hex digits.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const std::string a = NewMessageId();
    EXPECT_TRUE(std::regex_match(a, guid)) << a;
    EXPECT_NE(a, NewMessageId());
    EXPECT_NE(HistoryRequestedPayload().request_id, HistoryRequestedPayload().request_id);
    EXPECT_EQ(PlayerChannel("s-1"), "player_s-1");
    EXPECT_EQ(TeamChannel("t-1"), "team_t-1");
    EXPECT_EQ(ToLower("MESSAGE_Created"), "message_created");
}

TEST(ChatWireFormatTest, IncomingRecords) {
    // The unknown "extra" is ignored, the missing id becomes an empty string, and the type keeps
    // its upper case.
    const auto envelope =
        json::parse(R"({"type":"MESSAGE_CREATED","channel":"team_1","extra":1,"payload":{"a":1}})")
            .get<IncomingMessageWrapper>();
    EXPECT_EQ(envelope.Type, "MESSAGE_CREATED");
    EXPECT_EQ(envelope.Id, "");
    EXPECT_EQ(envelope.Payload, json({{"a", 1}}));
    // A missing payload is null, which differs from an empty object.
    EXPECT_TRUE(json::parse(R"({"type":"x"})").get<IncomingMessageWrapper>().Payload.is_null());

    const auto text = json::parse(R"({"id":"m","sender":"s-1","payload_type":"Text",
        "payload":{"text_message":"hello"},"created_at":1700000000000,"deleted_at":null})")
                          .get<MessageContentPayload>();
    // The record says "Text", so the kind is compared without regard to case.
    EXPECT_TRUE(text.IsKind("text"));
    EXPECT_EQ(text.SenderId, "s-1");
    ASSERT_TRUE(text.SpecificPayload && text.SpecificPayload->TextMessage);
    EXPECT_EQ(*text.SpecificPayload->TextMessage, "hello");
    // The value does not fit in 32 bits, so the field must be wider.
    EXPECT_EQ(text.CreatedAt, 1700000000000);
    // An explicit null counts as no deletion time.
    EXPECT_FALSE(text.DeletedAt);

    const auto help = json::parse(R"({"payload_type":"help_request",
        "payload":{"help_request":{"requested":5}}})")
                          .get<MessageContentPayload>();
    ASSERT_TRUE(help.SpecificPayload && help.SpecificPayload->HelpRequest);
    EXPECT_EQ(help.SpecificPayload->HelpRequest->Requested, 5);
    EXPECT_TRUE(help.SpecificPayload->HelpRequest->Senders.empty()) << "no \"senders\"";
    EXPECT_FALSE(help.SpecificPayload->TextMessage);

    // There is no payload_type here, so the nested record is found by its own key in the payload.
    const auto role = json::parse(R"({"payload":{"member_role_updated":{"social_id":"a",
        "target_social_id":"b","team_id":"t","old_role":1,"new_role":2}}})")
                          .get<MessageContentPayload>();
    ASSERT_TRUE(role.SpecificPayload && role.SpecificPayload->MemberRoleUpdated);
    EXPECT_EQ(role.SpecificPayload->MemberRoleUpdated->TargetSocialId, "b");
    EXPECT_EQ(role.SpecificPayload->MemberRoleUpdated->NewRole, 2);

    const auto reward = json::parse(R"({"reward":{"reward_id":"r","max_receiver":2}})")
                            .get<MessagePayload>();
    ASSERT_TRUE(reward.Reward);
    EXPECT_TRUE(reward.Reward->Receivers.empty());

    // A delivery without "messages" gives an empty list, so callers can loop over it without a
    // check.
    const auto history =
        json::parse(R"({"has_more":true})").get<HistoryDeliveredPayload>();
    EXPECT_TRUE(history.HasMore);
    EXPECT_TRUE(history.Messages.empty());

    const auto ack = json::parse(R"({"payload_type":"HISTORY_DELIVERED","source_event_id":"e"})")
                         .get<AckPayloadWrapper>();
    // The upper-case spelling is recognised as well.
    EXPECT_TRUE(ack.IsHistoryDelivered());
    EXPECT_EQ(ack.SourceEventId, "e");

    // Leniency ends at absent fields: text where a number belongs, or a number where text belongs,
    // is an error and not a default.
    EXPECT_THROW(json::parse(R"({"sender_level":"high"})").get<MessageContentPayload>(),
                 json::type_error);
    EXPECT_THROW(json::parse(R"({"type":7})").get<IncomingMessageWrapper>(), json::type_error);
}

}  // namespace
