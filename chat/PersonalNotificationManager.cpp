/*
 * Keeps a listener on the player's own chat channel and turns its kick and join_accept messages
 * into TeamService calls. InitializeAsync creates the listener, or replaces it when the social id
 * has changed, and sends the message that joins the channel. After that, connection events drive
 * it: a loss clears the joined flag, and a return joins again. The listener is held by shared_ptr
 * so that a join in progress keeps it alive after Dispose has emptied the slot.
 */
#include "chat/PersonalNotificationManager.h"

#include <stdexcept>
#include <utility>

#include "chat/ChatClient.h"
#include "chat/ChatWireFormat.h"
#include "chat/TarvelonChat.h"
#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"
#include "social/teams/TeamService.h"

namespace {

constexpr const char* kTag = "PersonalNotificationManager";

void Log(const std::string& message) {
    TarvelonLog::Log(kTag, message);
}

}  // namespace

// Returns the slot itself, so callers can fill it or move from it. It is null until
// InitializeAsync creates a listener.
std::shared_ptr<PersonalNotificationManager>& PersonalNotificationManager::Instance() {
    static std::shared_ptr<PersonalNotificationManager> instance;
    return instance;
}

std::string PersonalNotificationManager::CurrentChannel() {
    return Instance() ? Instance()->_personalChannelId : std::string();
}

bool PersonalNotificationManager::IsJoined() {
    return Instance() && Instance()->_isInitialized;
}

// The channel name must be built before socialId is moved from. Members are initialized in
// declaration order, so _personalChannelId has to stay declared ahead of _socialId.
PersonalNotificationManager::PersonalNotificationManager(std::string socialId)
    : _personalChannelId(TarvelonSocial::Chat::PlayerChannel(socialId)),
      _socialId(std::move(socialId)) {
    ChatClient* client = TarvelonChat::Client();
    // Thrown before either subscription, so a failed construction leaves no handler behind.
    if (client == nullptr) throw std::runtime_error("The chat client does not exist");
    messageHandle_ = client->MessageCreated.Subscribe(
        [this](ChatClient&, const MessageCreatedEventArgs& args) { HandlePersonalMessage(args); });
    // Both handlers hold a bare this, so they must be unsubscribed before the object is destroyed.
    statusHandle_ = TarvelonChat::OnConnectionStatusChanged.Subscribe(
        [this](bool connected) { HandleConnectionStatusChanged(connected); });
    Log("Created for user: " + _socialId);
}

PersonalNotificationManager::~PersonalNotificationManager() {
    Unsubscribe();
}

void PersonalNotificationManager::Unsubscribe() {
    // The client may be gone by now, hence the test. Dispose and the destructor both come through
    // here, so the same handles can be passed twice.
    if (ChatClient* client = TarvelonChat::Client()) client->MessageCreated.Unsubscribe(messageHandle_);
    TarvelonChat::OnConnectionStatusChanged.Unsubscribe(statusHandle_);
}

engine::Task<void> PersonalNotificationManager::InitializeAsync() {
    const std::string socialId = Social::Instance().GetPlayer().socialId;
    if (socialId.empty()) {
        Log("No social ID available");
        co_return;
    }
    if (Instance() && Instance()->_socialId != socialId) Dispose();
    // With a listener for the same player in place, nothing is sent again, even if it hasn't
    // joined; the next connected event sees to that.
    if (!Instance()) {
        Instance() = std::make_shared<PersonalNotificationManager>(socialId);
        co_await ConnectToPersonalChannel(Instance());
    }
}

void PersonalNotificationManager::Dispose() {
    // Emptying the slot first makes CurrentChannel and IsJoined report no listener at once, even
    // if a join still holds the object.
    std::shared_ptr<PersonalNotificationManager> current = std::move(Instance());
    if (!current) return;
    current->Unsubscribe();
    current->_isInitialized = false;
    Log("Disposed");
}

// Takes the pointer by value: the coroutine keeps its own share, so self stays valid across the
// wait.
engine::Task<void> PersonalNotificationManager::ConnectToPersonalChannel(
    std::shared_ptr<PersonalNotificationManager> self) {
    // Keeps a connected event that arrives during a join from sending a second connect message.
    if (self->_isConnecting) co_return;
    self->_isConnecting = true;
    try {
        if (TarvelonChat::ConnectionState() != WebSocketState::Open) {
            Log("TarvelonChat not connected, will retry on connection");
            // Not an error: HandleConnectionStatusChanged joins once the chat reports a
            // connection.
            self->_isInitialized = false;
        } else {
            co_await TarvelonChat::Client()->SendMessageAsync(
                self->_personalChannelId, TarvelonSocial::Chat::MessageTypes::Connect,
                nlohmann::ordered_json::object());
            // Set after the send has completed without throwing; a failure clears the flag in the
            // handler below, and the caller sees no exception.
            self->_isInitialized = true;
            Log("Connected to personal channel: " + self->_personalChannelId);
        }
    } catch (const std::exception& e) {
        self->_isInitialized = false;
        TarvelonLog::LogError(kTag, std::string("Failed to connect: ") + e.what());
    }
    self->_isConnecting = false;
}

void PersonalNotificationManager::HandleConnectionStatusChanged(bool connected) {
    if (!connected) {
        _isInitialized = false;
        Log("TarvelonChat disconnected");
        return;
    }
    if (_isInitialized) return;
    Log("TarvelonChat reconnected, reconnecting personal channel");
    // Only the current listener is subscribed, so the slot holds this one.
    if (Instance().get() == this) ConnectToPersonalChannel(Instance());
}

void PersonalNotificationManager::HandlePersonalMessage(const MessageCreatedEventArgs& args) {
    // The comparison is exact, including case. The payload isn't examined, so the channel alone
    // ties a notice to this player; kinds other than the two below are ignored.
    if (args.ChannelId != _personalChannelId) return;
    if (args.Message.IsKind("kick")) {
        Log("Received kick notification");
        TeamService::TriggerDispose();
        TeamService::TriggerPlayerKicked();
    } else if (args.Message.IsKind("join_accept")) {
        Log("Received join_accept notification");
        TeamService::TriggerTeamJoined();
    }
}
