#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chat/ChatMessage.h"
#include "platform/Event.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "social/core/SocialEvent.h"

struct MessageCreatedEventArgs;
struct MessageUpdatedEventArgs;
struct MessageDeletedEventArgs;

// The chat of the player's current team: its channel on the shared
// connection (joined again after every reconnection), its message list, the
// player's five actions, the history and the pending join requests a leader
// answers. One current manager per run. Main thread only.
class TeamChatManager : public std::enable_shared_from_this<TeamChatManager> {
public:
    using MessagePtr = std::shared_ptr<ChatMessage>;

    static constexpr double HistoryTimeoutSeconds = 10.0;

    // The current team's manager; none without a team or on failure.
    static engine::Task<std::shared_ptr<TeamChatManager>> GetCurrentTeamChatAsync();
    // Disposes the current manager and forgets it. For tests.
    static void ResetForTests();

    SocialEvent<MessagePtr> OnNewMessage;
    SocialEvent<MessagePtr> OnMessageUpdate;
    SocialEvent<MessagePtr> OnMessageDelete;
    SocialEvent<bool> OnChatAvailableStatusChanged;
    SocialEvent<const std::string&, const std::string&> OnChatError;  // title, message

    // Each reports its problems through OnChatError and fails only when cancelled.
    engine::Task<void> SendTextMessageAsync(std::string text, engine::CancellationToken token = {});
    engine::Task<void> RequestHelpAsync(std::int32_t requested,
                                        engine::CancellationToken token = {});
    engine::Task<void> GrantRewardAsync(std::int32_t maxReceiver, std::string rewardId,
                                        engine::CancellationToken token = {});
    engine::Task<void> SendHelpAsync(std::string targetMessageId,
                                     engine::CancellationToken token = {});
    engine::Task<void> ClaimRewardAsync(std::string targetMessageId,
                                        engine::CancellationToken token = {});

    // Earlier messages of the channel with the pending join requests appended
    // (for a leader); the new ones also join the list. A null starting id is
    // left out of the request.
    engine::Task<std::vector<MessagePtr>> GetHistoryAsync(
        std::int32_t limit = 100, std::optional<std::string> fromMessageId = std::string(),
        engine::CancellationToken token = {});

    const std::vector<MessagePtr>& Messages() const { return _messages; }
    const std::string& TeamId() const { return _teamId; }
    const std::string& ChannelId() const { return _channelId; }
    bool IsInitialized() const { return _isInitialized; }
    bool IsDisposed() const { return _disposed; }
    const std::set<std::string>& HelpedMessageIds() const { return _helpedMessageIds; }
    const std::set<std::string>& ClaimedMessageIds() const { return _claimedMessageIds; }

    // Only through GetCurrentTeamChatAsync.
    struct CreationKey {
    private:
        friend class TeamChatManager;
        CreationKey() = default;
    };
    TeamChatManager(CreationKey, std::string teamId);
    ~TeamChatManager();
    TeamChatManager(const TeamChatManager&) = delete;
    TeamChatManager& operator=(const TeamChatManager&) = delete;

    // Leaves every event and forgets the list; the team dispose event calls it.
    void Dispose();
    // Makes the join requests in the list match the team's pending ones.
    engine::Task<void> RefreshJoinRequestsAsync();

private:
    struct Action;
    static std::shared_ptr<TeamChatManager>& Instance();
    static engine::Task<std::shared_ptr<TeamChatManager>> GetTeamChatAsync(std::string teamId);
    void Subscribe();
    void Unsubscribe();
    engine::Task<void> InitializeChannelAsync();
    engine::Task<void> RunAction(const Action& action, bool inputValid, std::string type,
                                 nlohmann::ordered_json payload, std::function<void()> onAck,
                                 engine::CancellationToken token);
    engine::Task<std::vector<MessagePtr>> GetJoinRequestsInParallel();
    bool Connected() const;
    void Log(const std::string& message) const;
    void LogError(const std::string& message) const;
    void SortJoinRequestsLast();
    MessagePtr Find(const std::string& id) const;

    void HandleManagerStatus(bool connected);
    void HandleClientStatus(bool connected);
    void HandleCreated(const MessageCreatedEventArgs& args);
    void HandleUpdated(const MessageUpdatedEventArgs& args);
    void HandleDeleted(const MessageDeletedEventArgs& args);

    std::string _teamId;
    std::string _socialId;
    std::string _channelId;
    std::string _chatContextKey;
    std::vector<MessagePtr> _messages;
    std::set<std::string> _helpedMessageIds;
    std::set<std::string> _claimedMessageIds;
    bool _isInitialized = false;
    bool _isLoadingHistory = false;
    bool _isInitializingChannel = false;
    bool _disposed = false;

    engine::EventHandle clientStatus_, clientError_, clientDenied_, created_, updated_, deleted_,
        managerStatus_, dispose_;
    static inline bool _isInitializing = false;
};
