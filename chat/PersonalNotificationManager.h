#pragma once

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/async/Task.h"

struct MessageCreatedEventArgs;

// The player's personal chat channel: joined once per connection, and its
// kick and join-accept notices turned into team events. At most one per run.
// Main thread only.
class PersonalNotificationManager {
public:
    // Makes sure a listener for the current player exists and has joined.
    static engine::Task<void> InitializeAsync();
    static void Dispose();

    // The current listener's channel, or empty when there is none.
    static std::string CurrentChannel();
    static bool IsJoined();

    explicit PersonalNotificationManager(std::string socialId);
    ~PersonalNotificationManager();
    PersonalNotificationManager(const PersonalNotificationManager&) = delete;
    PersonalNotificationManager& operator=(const PersonalNotificationManager&) = delete;

private:
    static std::shared_ptr<PersonalNotificationManager>& Instance();
    static engine::Task<void> ConnectToPersonalChannel(
        std::shared_ptr<PersonalNotificationManager> self);
    void HandleConnectionStatusChanged(bool connected);
    void HandlePersonalMessage(const MessageCreatedEventArgs& args);
    void Unsubscribe();

    std::string _personalChannelId;
    std::string _socialId;
    bool _isInitialized = false;
    bool _isConnecting = false;
    engine::EventHandle messageHandle_, statusHandle_;
};
