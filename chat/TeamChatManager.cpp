/*
 * Keeps the message list of one team channel in step with the server and sends the player's
 * actions to it. GetCurrentTeamChatAsync reuses or replaces the shared manager, whose Subscribe
 * runs before InitializeChannelAsync joins the channel. Client events then pass through the Handle
 * methods, which change _messages and raise the manager's own events. Outgoing actions share
 * RunAction, while history and join requests are fetched and merged into the same list. The
 * manager's coroutines hold a shared pointer to it, because their tasks may outlast the caller's
 * reference.
 */
#include "chat/TeamChatManager.h"

#include <algorithm>
#include <utility>

#include "chat/ChatClient.h"
#include "chat/ChatErrors.h"
#include "chat/ChatWireFormat.h"
#include "chat/PersonalNotificationManager.h"
#include "chat/TarvelonChat.h"
#include "platform/async/Delay.h"
#include "platform/async/TaskCompletionSource.h"
#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"
#include "social/teams/TeamManager.h"
#include "social/teams/TeamService.h"

namespace {

constexpr const char* kTag = "TeamChatManager";

using TarvelonSocial::Chat::MessageTypes::ClaimReward;
using TarvelonSocial::Chat::MessageTypes::Connect;
using TarvelonSocial::Chat::MessageTypes::GrantReward;
using TarvelonSocial::Chat::MessageTypes::HistoryRequested;
using TarvelonSocial::Chat::MessageTypes::NewMessage;
using TarvelonSocial::Chat::MessageTypes::RequestHelp;
using TarvelonSocial::Chat::MessageTypes::SendHelp;

// True for empty text too. The range from tab to carriage return covers codes 9 to 13. Bytes of
// multi-byte characters do not match, so any such character counts as content.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Join requests are fetched and listed for these two roles alone.
bool IsLeader(TarvelonSocial::Model::TeamMemberRole role) {
    return role == TarvelonSocial::Model::TeamMemberRole::COLEADER ||
           role == TarvelonSocial::Model::TeamMemberRole::LEADER;
}

// Gives null for a null message or one of another type, so the result can be tested directly in an
// if. It shares ownership with the list entry.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<ChatMessage>& message) {
    return std::dynamic_pointer_cast<T>(message);
}

}  // namespace

// The texts of one action.
struct TeamChatManager::Action {
    // failurePrefix and cancelLog are followed directly by the exception text, so they end with a
    // space. RunAction holds the Action by reference across awaits, so an instance must have
    // static lifetime.
    const char* inputError;
    const char* missingAck;
    const char* failurePrefix;
    const char* cancelLog;
};

// Returns the pointer by reference so that it can be replaced. It is null until a manager has been
// created and again after Dispose.
std::shared_ptr<TeamChatManager>& TeamChatManager::Instance() {
    static std::shared_ptr<TeamChatManager> instance;
    return instance;
}

// The local copy keeps the manager alive while Dispose clears Instance. Clearing _isInitializing
// lets new callers of GetCurrentTeamChatAsync in, even if an earlier call was cut off midway.
void TeamChatManager::ResetForTests() {
    if (auto current = Instance()) current->Dispose();
    Instance().reset();
    _isInitializing = false;
}

// Lets one caller through at a time: the others yield until the flag drops, and no await lies
// between that test and setting the flag. A second caller then finds the manager the first one
// made instead of building another. Gives null when the player has no team or when something
// failed.
engine::Task<std::shared_ptr<TeamChatManager>> TeamChatManager::GetCurrentTeamChatAsync() {
    while (_isInitializing) co_await engine::Delay(0);
    _isInitializing = true;
    std::shared_ptr<TeamChatManager> result;
    try {
        // The result is not looked at, because a manager needs the client to exist, not to be
        // connected. It joins its channel later, when the connection comes up.
        if (!TarvelonChat::IsInitialized()) co_await TarvelonChat::ConnectAsync();
        co_await PersonalNotificationManager::InitializeAsync();
        std::string teamId;
        try {
            teamId = co_await TeamManager::GetMyTeamId();
        } catch (const std::exception&) {
            // A failed lookup is handled like having no team.
            teamId.clear();
        }
        std::shared_ptr<TeamChatManager> current = Instance();
        // A manager for the right team is reused only if its channel is joined. Otherwise it is
        // disposed and built again.
        if (current && current->_teamId == teamId && current->_isInitialized) {
            result = current;
        } else if (teamId.empty()) {
            TarvelonLog::Log(kTag, "Player is not in a team");
        } else {
            // A replaced manager would otherwise rejoin the old team's channel
            // after every reconnection and keep raising its member events.
            if (current) current->Dispose();
            Instance() = co_await GetTeamChatAsync(teamId);
            result = Instance();
        }
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Error in GetCurrentTeamChatAsync: ") + e.what());
        result.reset();
    }
    _isInitializing = false;
    co_return result;
}

// Subscribe cannot move into the constructor: it takes weak_from_this, which is empty until
// make_shared has finished. It comes before the join so that no event raised during the join is
// lost. A failed join does not throw, so the returned manager may still be waiting for a
// connection.
engine::Task<std::shared_ptr<TeamChatManager>> TeamChatManager::GetTeamChatAsync(
    std::string teamId) {
    std::shared_ptr<TeamChatManager> manager;
    try {
        manager = std::make_shared<TeamChatManager>(CreationKey{}, teamId);
        manager->Subscribe();
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Error creating team chat manager: ") + e.what());
        throw;
    }
    co_await manager->InitializeChannelAsync();
    co_return manager;
}

// The channel ID is built from the member _teamId, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so _teamId, _channelId and
// _chatContextKey must be declared in that order.
TeamChatManager::TeamChatManager(CreationKey, std::string teamId)
    : _teamId(std::move(teamId)),
      _socialId(Social::Instance().GetPlayer().socialId),
      _channelId(TarvelonSocial::Chat::TeamChannel(_teamId)),
      _chatContextKey(_channelId) {
    Log("Initializing team chat for team " + _teamId);
}

// The handlers hold weak pointers and would do nothing by now. This takes them off the
// longer-lived client and static events.
TeamChatManager::~TeamChatManager() {
    Unsubscribe();
}

void TeamChatManager::Log(const std::string& message) const {
    TarvelonLog::Log(_chatContextKey, message);
}
void TeamChatManager::LogError(const std::string& message) const {
    TarvelonLog::LogError(_chatContextKey, message);
}

// Throws when there is no client. The handlers hold weak pointers, so that the events do not keep
// a dropped manager alive.
void TeamChatManager::Subscribe() {
    ChatClient* client = TarvelonChat::Client();
    if (client == nullptr) throw std::runtime_error("The chat client does not exist");
    // Makes a repeated call harmless: without it each event would be handled twice.
    Unsubscribe();
    const std::weak_ptr<TeamChatManager> weak = weak_from_this();
    // Wraps a member function as an event handler. The locked pointer holds the manager for the
    // length of the call, which Dispose depends on, since it may release the reference in
    // Instance.
    const auto on = [weak](auto member) {
        return [weak, member](auto&&... args) {
            if (auto self = weak.lock()) ((*self).*member)(args...);
        };
    };
    clientStatus_ = client->ConnectionStatusChanged.Subscribe(
        [weak](ChatClient&, const ConnectionStatusEventArgs& args) {
            if (auto self = weak.lock()) self->HandleClientStatus(args.IsConnected);
        });
    // Errors are passed on unfiltered, because they concern the whole client. Denials and messages
    // carry a channel ID and are checked against this one.
    clientError_ = client->ErrorOccurred.Subscribe(
        [weak](ChatClient&, const ErrorEventArgs& args) {
            if (auto self = weak.lock()) self->OnChatError.Invoke(args.Title, args.Message);
        });
    clientDenied_ = client->RequestDenied.Subscribe(
        [weak](ChatClient&, const RequestDeniedEventArgs& args) {
            auto self = weak.lock();
            if (self && args.ChannelId == self->_channelId)
                self->OnChatError.Invoke("Request Denied", args.DenialInfo.Reason);
        });
    created_ = client->MessageCreated.Subscribe(
        [weak](ChatClient&, const MessageCreatedEventArgs& args) {
            if (auto self = weak.lock()) self->HandleCreated(args);
        });
    updated_ = client->MessageUpdated.Subscribe(
        [weak](ChatClient&, const MessageUpdatedEventArgs& args) {
            if (auto self = weak.lock()) self->HandleUpdated(args);
        });
    deleted_ = client->MessageDeleted.Subscribe(
        [weak](ChatClient&, const MessageDeletedEventArgs& args) {
            if (auto self = weak.lock()) self->HandleDeleted(args);
        });
    // This event is static and outlives a single client, unlike the six subscriptions above.
    managerStatus_ =
        TarvelonChat::OnConnectionStatusChanged.Subscribe(on(&TeamChatManager::HandleManagerStatus));
    dispose_ = TeamService::OnDispose.Subscribe(on(&TeamChatManager::Dispose));
}

// Also runs ahead of the first subscription and again in the destructor after Dispose. If the
// client is gone, its events went with it, and the two static events remain to be left.
void TeamChatManager::Unsubscribe() {
    if (ChatClient* client = TarvelonChat::Client()) {
        client->ConnectionStatusChanged.Unsubscribe(clientStatus_);
        client->ErrorOccurred.Unsubscribe(clientError_);
        client->RequestDenied.Unsubscribe(clientDenied_);
        client->MessageCreated.Unsubscribe(created_);
        client->MessageUpdated.Unsubscribe(updated_);
        client->MessageDeleted.Unsubscribe(deleted_);
    }
    TarvelonChat::OnConnectionStatusChanged.Unsubscribe(managerStatus_);
    TeamService::OnDispose.Unsubscribe(dispose_);
}

// The caller must hold its own shared pointer, as the first line may drop the one in Instance and
// the rest still uses members. The messages go without OnMessageDelete being raised.
void TeamChatManager::Dispose() {
    if (Instance().get() == this) Instance().reset();
    Unsubscribe();
    _messages.clear();
    _helpedMessageIds.clear();
    _claimedMessageIds.clear();
    _isInitialized = false;
    // Tells a RefreshJoinRequestsAsync that is still waiting not to fill the emptied list again.
    _disposed = true;
}

// Needs both a joined channel and an open socket. The socket may already be closed while the
// status event that clears _isInitialized has yet to arrive.
bool TeamChatManager::Connected() const {
    return _isInitialized && TarvelonChat::ConnectionState() == WebSocketState::Open;
}

// Sends the channel's connect message and reports the outcome through events, not by throwing. If
// the socket is not open it does not wait: the next connected status calls it again through
// HandleManagerStatus.
engine::Task<void> TeamChatManager::InitializeChannelAsync() {
    // HandleManagerStatus drops the task, so this pointer may be what keeps the manager alive
    // during the send.
    const std::shared_ptr<TeamChatManager> self = shared_from_this();
    if (_isInitializingChannel) {
        Log("Channel initialization for " + _channelId + " already in progress.");
        co_return;
    }
    if (Connected()) {
        Log("Channel " + _channelId + " already initialized and TarvelonChat is open.");
        // Raised again although nothing changed, so that the caller's listeners still get an
        // answer.
        OnChatAvailableStatusChanged.Invoke(true);
        co_return;
    }
    _isInitializingChannel = true;
    try {
        if (TarvelonChat::ConnectionState() == WebSocketState::Open) {
            Log("Attempting to send 'connect' for channel: " + _channelId + ".");
            co_await TarvelonChat::Client()->SendMessageAsync(_channelId, Connect,
                                                              nlohmann::ordered_json::object());
            // Set before the event, so that a listener that sends a message straight away passes
            // the Connected check.
            _isInitialized = true;
            OnChatAvailableStatusChanged.Invoke(true);
            Log("Channel 'connect' sent successfully for " + _channelId +
                ". Marked as initialized.");
        } else {
            _isInitialized = false;
            OnChatAvailableStatusChanged.Invoke(false);
            OnChatError.Invoke("Connection Error",
                               "Chat service not connected for channel initialization.");
            Log("Cannot initialize channel " + _channelId + ", TarvelonChat is not open. State: " +
                ToString(TarvelonChat::ConnectionState()));
        }
    } catch (const std::exception& e) {
        _isInitialized = false;
        OnChatAvailableStatusChanged.Invoke(false);
        OnChatError.Invoke("Initialization Error", "Failed to connect to chat channel " +
                                                       _channelId + ". Reason: " + e.what());
        LogError("Failed to send 'connect' for channel " + _channelId + ": " + e.what());
    }
    // Reached on success and on failure. Left set, it would turn away later attempts to join.
    _isInitializingChannel = false;
}

// After a reconnection the server has to be sent the channel's connect message again. A loss
// therefore clears _isInitialized, and the next connected status takes the first branch.
void TeamChatManager::HandleManagerStatus(bool connected) {
    const std::string prefix = "TarvelonChat ";
    if (connected && !_isInitialized) {
        Log(prefix + "connected. TeamChatManager (channel: " + _channelId +
            ") is not initialized. Attempting to initialize channel.");
        // Not awaited: the outcome reaches listeners through OnChatAvailableStatusChanged and
        // OnChatError.
        InitializeChannelAsync();
    } else if (connected) {
        OnChatAvailableStatusChanged.Invoke(true);
        Log(prefix + "connected. TeamChatManager (channel: " + _channelId +
            ") was already initialized.");
    } else {
        // Chosen before the flag is cleared. HandleClientStatus may have cleared it already for
        // the same loss, hence the two endings.
        const char* ending =
            _isInitialized ? ") marked as not initialized." : ") was already not initialized.";
        _isInitialized = false;
        OnChatAvailableStatusChanged.Invoke(false);
        Log(prefix + "disconnected. TeamChatManager (channel: " + _channelId + ending);
    }
}

// A connected socket alone does not make the chat available. After a loss, the new connection is
// reported here as false until InitializeChannelAsync has joined the channel and raises true.
void TeamChatManager::HandleClientStatus(bool connected) {
    if (!connected) _isInitialized = false;
    OnChatAvailableStatusChanged.Invoke(connected && _isInitialized);
}

// Gives null when no message has this ID. It searches the whole list, and the handlers use it to
// spot duplicates.
TeamChatManager::MessagePtr TeamChatManager::Find(const std::string& id) const {
    const auto it = std::find_if(_messages.begin(), _messages.end(),
                                 [&](const MessagePtr& m) { return m->ID == id; });
    return it == _messages.end() ? nullptr : *it;
}

// The sort is stable, so messages keep their order among themselves, and so do the requests.
void TeamChatManager::SortJoinRequestsLast() {
    std::stable_sort(_messages.begin(), _messages.end(), [](const MessagePtr& a, const MessagePtr& b) {
        return ChatMessageModel::JoinRequestsLast(*a, *b);
    });
}

// Adds a new message and passes membership changes on to TeamService. Messages of other channels
// arrive here too, because the client serves them all.
void TeamChatManager::HandleCreated(const MessageCreatedEventArgs& args) {
    if (args.ChannelId != _channelId) return;
    try {
        MessagePtr message =
            ChatMessageModel::Convert(args.Message, _channelId, _helpedMessageIds, _claimedMessageIds);
        // Drops records that convert to nothing and messages already listed, such as one that
        // history has delivered before.
        if (!message || Find(message->ID)) return;
        if (auto request = As<JoinRequestMessage>(message)) {
            // The request is not listed from the event itself. The refresh asks the team for its
            // pending requests and adds them if the player may see them.
            RefreshJoinRequestsAsync();
        } else {
            _messages.push_back(message);
            // Raised after the insertion, so that a listener finds the message in the list.
            OnNewMessage.Invoke(message);
            if (auto accept = As<JoinAcceptMessage>(message)) {
                // An accepted or rejected request is no longer pending, and the refresh takes it
                // off the list.
                RefreshJoinRequestsAsync();
                // The player's own acceptance is not announced to them as a new member.
                if (accept->TargetSocialId != _socialId) TeamService::TriggerMemberJoined(accept);
            } else if (As<JoinRejectMessage>(message)) {
                RefreshJoinRequestsAsync();
            } else if (auto left = As<MemberLeftMessage>(message)) {
                TeamService::TriggerMemberLeft(left);
            } else if (auto role = As<MemberRoleUpdatedMessage>(message)) {
                TeamService::TriggerMemberRoleUpdated(role);
            }
        }
        // A new message was appended behind any join requests. With a text and a request listed, a
        // second text comes third and moves to second place here.
        SortJoinRequestsLast();
    } catch (const std::exception& e) {
        LogError(std::string("Error handling message created: ") + e.what());
    }
}

// Puts a newly converted object in place of the old one, so pointers that listeners kept no longer
// match the list.
void TeamChatManager::HandleUpdated(const MessageUpdatedEventArgs& args) {
    if (args.ChannelId != _channelId) return;
    try {
        Log("Message updated: " + args.Message.Id);
        // The helped and claimed IDs are passed in because the new object knows nothing of a Help
        // or Claim call made on the one it replaces.
        MessagePtr message =
            ChatMessageModel::Convert(args.Message, _channelId, _helpedMessageIds, _claimedMessageIds);
        if (!message) return;
        const auto it = std::find_if(_messages.begin(), _messages.end(),
                                     [&](const MessagePtr& m) { return m->ID == message->ID; });
        if (it != _messages.end()) {
            *it = message;
        } else {
            // An update may concern a message that was not loaded. It is added and put in its
            // place by ID, and is announced below as an update, not as a new message.
            _messages.push_back(message);
            std::stable_sort(_messages.begin(), _messages.end(),
                             [](const MessagePtr& a, const MessagePtr& b) {
                                 return ChatMessageModel::ById(*a, *b);
                             });
        }
        // Types that are not named here are updated in the list without an event. Join requests go
        // through the refresh, which raises its own events.
        switch (message->Type) {
            case ChatMessageType::TEXT:
            case ChatMessageType::HELP:
            case ChatMessageType::REWARD:
            case ChatMessageType::JOIN_ACCEPT:
            case ChatMessageType::JOIN_REJECT:
                OnMessageUpdate.Invoke(message);
                break;
            case ChatMessageType::JOIN_REQUEST:
                RefreshJoinRequestsAsync();
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        LogError(std::string("Error handling message updated: ") + e.what());
    }
}

// A deletion of a message that is not listed is ignored without an event.
void TeamChatManager::HandleDeleted(const MessageDeletedEventArgs& args) {
    if (args.ChannelId != _channelId) return;
    try {
        const std::string& id = args.DeletionInfo.Id;
        Log("Message deleted: " + id);
        const auto it = std::find_if(_messages.begin(), _messages.end(),
                                     [&](const MessagePtr& m) { return m->ID == id; });
        if (it == _messages.end()) return;
        // Keeps the message alive for the event, as erasing invalidates the iterator and may
        // release the last reference. Listeners are called once the list no longer holds it.
        MessagePtr removed = *it;
        _messages.erase(it);
        OnMessageDelete.Invoke(removed);
    } catch (const std::exception& e) {
        LogError(std::string("Error handling message deleted: ") + e.what());
    }
}

// The common path of the five actions: check the input, check the connection, send, wait for the
// acknowledgment, then run onAck. Failures end up in OnChatError, and cancellation is thrown on to
// the caller. Apart from action, the arguments are taken by value, because the coroutine goes on
// after the calling method has returned.
engine::Task<void> TeamChatManager::RunAction(const Action& action, bool inputValid,
                                              std::string type, nlohmann::ordered_json payload,
                                              std::function<void()> onAck,
                                              engine::CancellationToken token) {
    // Also protects onAck, whose lambdas capture the bare this pointer.
    const std::shared_ptr<TeamChatManager> self = shared_from_this();
    // Tested before the connection, so wrong input is reported as such even when offline.
    if (!inputValid) {
        OnChatError.Invoke("Input Error", action.inputError);
        co_return;
    }
    if (!Connected()) {
        OnChatError.Invoke("Connection Error", "Not connected to chat");
        co_return;
    }
    std::string failure;
    try {
        const auto ack = co_await TarvelonChat::Client()->SendMessageAsync(
            _channelId, std::move(type), std::move(payload), true, token);
        // The send finished but brought no acknowledgment. onAck is skipped, so no local state
        // claims that the action took effect.
        if (!ack) {
            OnChatError.Invoke("Send Error", action.missingAck);
        } else if (onAck) {
            // Still inside the try: an exception from onAck is reported as a send error, although
            // the server has acknowledged the message.
            onAck();
        }
        co_return;
    } catch (const engine::OperationCanceledException& e) {
        TarvelonLog::Log(kTag, std::string(action.cancelLog) + e.what());
        throw;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Success and cancellation have left by now, so what remains is a failure, even if its text is
    // empty.
    OnChatError.Invoke("Send Error", action.failurePrefix + failure);
}

// Not a coroutine itself: it checks the text, builds the payload and hands back the task of
// RunAction. The text is sent as given, with surrounding spaces kept.
engine::Task<void> TeamChatManager::SendTextMessageAsync(std::string text,
                                                         engine::CancellationToken token) {
    // Static because RunAction still refers to it after this method has returned.
    static constexpr Action action{"Message cannot be empty",
                                   "Failed to receive acknowledgment from server",
                                   "Failed to send message. Reason: ", "SendTextMessageAsync canceled: "};
    // The nested braces make a JSON object from key and value pairs: for the text hi this is
    // {"body":"hi"}.
    return RunAction(action, !IsBlank(text), NewMessage, {{"body", text}}, {}, token);
}

engine::Task<void> TeamChatManager::RequestHelpAsync(std::int32_t requested,
                                                     engine::CancellationToken token) {
    static constexpr Action action{"Help request amount must be positive",
                                   "Failed to receive acknowledgment for help request",
                                   "Failed to send help request. Reason: ",
                                   "RequestHelpAsync canceled: "};
    // Zero and negative amounts are reported as an input error and nothing is sent.
    return RunAction(action, requested > 0, RequestHelp, {{"requested", requested}}, {}, token);
}

engine::Task<void> TeamChatManager::GrantRewardAsync(std::int32_t maxReceiver, std::string rewardId,
                                                     engine::CancellationToken token) {
    static constexpr Action action{"Reward max receiver amount must be positive",
                                   "Failed to receive acknowledgment for send reward",
                                   "Failed to grant reward request. Reason: ",
                                   "GrantRewardAsync canceled: "};
    // The check covers maxReceiver, while rewardId is passed on as it is. The ordered JSON type
    // keeps max_receiver ahead of reward_id.
    return RunAction(action, maxReceiver > 0, GrantReward,
                     {{"max_receiver", maxReceiver}, {"reward_id", rewardId}}, {}, token);
}

engine::Task<void> TeamChatManager::SendHelpAsync(std::string targetMessageId,
                                                  engine::CancellationToken token) {
    static constexpr Action action{"Target message ID is required",
                                   "Failed to receive acknowledgment for help",
                                   "Failed to send help. Reason: ", "SendHelpAsync canceled: "};
    // Runs once the server has acknowledged. The ID is copied into the lambda, as the parameter is
    // gone by then.
    auto onAck = [this, targetMessageId] {
        // Recorded even if the message is not listed, so that a later conversion or history load
        // can still mark it as helped.
        _helpedMessageIds.insert(targetMessageId);
        // Null when the message is missing or is not a help request. In that case there is nothing
        // to update and no event.
        if (auto help = As<HelpMessage>(Find(targetMessageId))) {
            help->Help();
            OnMessageUpdate.Invoke(help);
        }
    };
    return RunAction(action, !targetMessageId.empty(), SendHelp,
                     {{"target_message_id", targetMessageId}}, onAck, token);
}

engine::Task<void> TeamChatManager::ClaimRewardAsync(std::string targetMessageId,
                                                     engine::CancellationToken token) {
    static constexpr Action action{"Target message ID is required",
                                   "Failed to receive acknowledgment for help",
                                   "Failed to claim reward. Reason: ", "ClaimRewardAsync canceled: "};
    // Works like the handler in SendHelpAsync, on the claimed IDs. A claim that fails or goes
    // unacknowledged leaves the reward as it was.
    auto onAck = [this, targetMessageId] {
        _claimedMessageIds.insert(targetMessageId);
        if (auto reward = As<RewardMessage>(Find(targetMessageId))) {
            reward->Claim();
            OnMessageUpdate.Invoke(reward);
        }
    };
    return RunAction(action, !targetMessageId.empty(), ClaimReward,
                     {{"target_message_id", targetMessageId}}, onAck, token);
}

// Sends a history request and waits for the HistoryReceived event that answers it. Returns an
// empty list when offline, when another load is running or after an error. Throws when cancelled,
// which includes the timeout.
engine::Task<std::vector<TeamChatManager::MessagePtr>> TeamChatManager::GetHistoryAsync(
    std::int32_t limit, std::optional<std::string> fromMessageId, engine::CancellationToken token) {
    const std::shared_ptr<TeamChatManager> self = shared_from_this();
    if (!Connected()) {
        OnChatError.Invoke("Connection Error", "Not connected to chat");
        co_return {};
    }
    // One load at a time, because the handler below accepts a reply by its channel and does not
    // compare request IDs. The second caller gets an empty list without an error event.
    if (_isLoadingHistory) co_return {};
    _isLoadingHistory = true;

    ChatClient* client = TarvelonChat::Client();
    engine::TaskCompletionSource<std::vector<MessagePtr>> delivered;
    // Subscribed before sending, so that a quick reply is not missed. The bare this pointer is
    // valid because self is held until after the handler has been removed.
    engine::EventHandle historyHandle = client->HistoryReceived.Subscribe(
        [this, delivered](ChatClient&, const HistoryReceivedEventArgs& args) {
            if (args.ChannelId != _channelId) return;
            try {
                std::vector<MessagePtr> list;
                for (const auto& record : args.History.Messages) {
                    // Requests come from GetJoinRequestsInParallel instead, which returns those
                    // still pending and checks the player's role.
                    if (record.IsKind("join_request")) continue;
                    if (MessagePtr m = ChatMessageModel::Convert(record, _channelId,
                                                                 _helpedMessageIds,
                                                                 _claimedMessageIds))
                        list.push_back(std::move(m));
                }
                // The first reply for the channel settles the wait, and further ones have no
                // effect.
                delivered.TrySetResult(std::move(list));
            } catch (...) {
                // Hands a conversion error to the waiting coroutine instead of throwing it into
                // the client's event call.
                delivered.TrySetException(std::current_exception());
            }
        });

    std::vector<MessagePtr> result;
    // The outcome is noted in these variables, so that the handler and the loading flag are
    // cleared in one place before anything is thrown or reported.
    std::string failure;
    bool canceled = false;
    std::exception_ptr cancellation;
    try {
        nlohmann::ordered_json payload = nlohmann::ordered_json::object();
        // Without a starting message the key is left out altogether, not sent as null.
        if (fromMessageId) payload["from_message_id"] = *fromMessageId;
        payload["limit"] = limit;
        payload["request_id"] = TarvelonSocial::Chat::NewMessageId();
        // The task is kept and awaited further down, so that the join requests are asked for
        // without first waiting for this send.
        engine::Task<std::optional<TarvelonSocial::Chat::AckPayloadWrapper>> send =
            client->SendMessageAsync(_channelId, HistoryRequested, std::move(payload));
        engine::Task<std::vector<MessagePtr>> joinRequests = GetJoinRequestsInParallel();
        co_await send;
        engine::CancellationTokenSource linked = engine::CancellationTokenSource::CreateLinked({token});
        // The time limit starts when the send has completed, so it covers the wait for the reply
        // alone. The caller's token can end that wait earlier.
        linked.CancelAfter(HistoryTimeoutSeconds);
        try {
            result = co_await delivered.GetTask().WithCancellation(linked.Token());
        } catch (const engine::OperationCanceledException&) {
            TarvelonLog::Log(kTag, "History request timed out");
            throw;
        }
        // Errors in there are logged and give an empty list, so the history is not lost when the
        // requests cannot be fetched.
        std::vector<MessagePtr> requests = co_await joinRequests;
        result.insert(result.end(), requests.begin(), requests.end());
        // The list takes just the messages it lacks, while the caller gets the full result. No
        // OnNewMessage is raised for them.
        for (const MessagePtr& m : result) {
            if (Find(m->ID)) continue;
            _messages.push_back(m);
            // The messages were converted before the wait for the join requests. A help or claim
            // acknowledged since then is in the ID sets but not yet on these objects.
            if (auto help = As<HelpMessage>(m); help && _helpedMessageIds.count(m->ID)) help->Help();
            if (auto reward = As<RewardMessage>(m); reward && _claimedMessageIds.count(m->ID))
                reward->Claim();
        }
        SortJoinRequestsLast();
    } catch (const engine::OperationCanceledException& e) {
        TarvelonLog::Log(kTag, std::string("History request canceled: ") + e.what());
        canceled = true;
        cancellation = std::current_exception();
    } catch (const std::exception& e) {
        failure = e.what();
        result.clear();
    }
    // Looked up again, because the client from the start may have been dropped during the awaits.
    if (ChatClient* current = TarvelonChat::Client()) current->HistoryReceived.Unsubscribe(historyHandle);
    // Has to come before the rethrow, or later history calls would return empty at the loading
    // check.
    _isLoadingHistory = false;
    if (canceled) std::rethrow_exception(cancellation);
    if (!failure.empty()) OnChatError.Invoke("History Error", "Failed to get message history: " + failure);
    co_return result;
}

// Gives an empty list for a team without an ID, for a player who is not among its members, and for
// one without a leading role. Errors are logged here and not passed on.
engine::Task<std::vector<TeamChatManager::MessagePtr>> TeamChatManager::GetJoinRequestsInParallel() {
    const std::shared_ptr<TeamChatManager> self = shared_from_this();
    std::vector<MessagePtr> messages;
    try {
        Team team = co_await TeamManager::GetTeam(_teamId);
        if (team.id.empty()) co_return messages;
        const auto members = team.GetTeamMembers();
        const auto own = std::find_if(members.begin(), members.end(),
                                      [&](const TeamMember& m) { return m.id == _socialId; });
        if (own == members.end() || !IsLeader(own->role)) co_return messages;
        for (const TeamMember& request : co_await team.GetJoinRequestsAsync())
            messages.push_back(ChatMessageModel::MakeJoinRequest(
                request, ChatMessageModel::JoinRequestOrigin::History));
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Error fetching join requests: ") + e.what());
        // Drops what was collected before the error, so the caller gets either all the requests or
        // none.
        messages.clear();
    }
    co_return messages;
}

// Brings the listed join requests in line with the pending ones and raises an event for each
// difference. With A and B listed and B and C pending, A is removed, B stays untouched and C is
// added. The handlers start it without awaiting, so errors are logged here.
engine::Task<void> TeamChatManager::RefreshJoinRequestsAsync() {
    const std::shared_ptr<TeamChatManager> self = shared_from_this();
    try {
        if (_teamId.empty() || _socialId.empty()) co_return;
        Team team = co_await TeamManager::GetTeam(_teamId);
        const auto members = team.GetTeamMembers();
        const auto own = std::find_if(members.begin(), members.end(),
                                      [&](const TeamMember& m) { return m.id == _socialId; });
        // Players without a leading role stop before the requests are asked for, and their list
        // stays as it is.
        if (own == members.end() || !IsLeader(own->role)) co_return;
        const std::vector<TeamMember> pending = co_await team.GetJoinRequestsAsync();
        // The manager may have been disposed during the awaits above. There are no awaits below,
        // so one test is enough.
        if (_disposed) co_return;
        const auto isPending = [&](const std::string& id) {
            return std::any_of(pending.begin(), pending.end(),
                               [&](const TeamMember& p) { return p.id == id; });
        };
        bool changed = false;
        // The iterator moves on by hand, since erasing returns the next position and a further
        // step would skip a message.
        for (auto it = _messages.begin(); it != _messages.end();) {
            auto request = As<JoinRequestMessage>(*it);
            // Compared by the requesting player's ID, which is what the pending entries carry.
            if (request && !isPending(request->RequestingSocialId)) {
                it = _messages.erase(it);
                OnMessageDelete.Invoke(request);
                changed = true;
            } else {
                ++it;
            }
        }
        for (const TeamMember& p : pending) {
            // Checked against the list as it is now: another refresh may have
            // added this request while this one waited.
            const bool listed = std::any_of(_messages.begin(), _messages.end(), [&](const MessagePtr& m) {
                auto request = As<JoinRequestMessage>(m);
                return request && request->RequestingSocialId == p.id;
            });
            if (listed) continue;
            MessagePtr message =
                ChatMessageModel::MakeJoinRequest(p, ChatMessageModel::JoinRequestOrigin::Refresh);
            _messages.push_back(message);
            OnNewMessage.Invoke(message);
            changed = true;
        }
        // Added requests are already at the end, but a listener or an earlier step may have left
        // others out of place. Nothing is sorted when the list did not change.
        if (changed) SortJoinRequestsLast();
    } catch (const std::exception& e) {
        LogError(std::string("Error refreshing join requests: ") + e.what());
    }
}
