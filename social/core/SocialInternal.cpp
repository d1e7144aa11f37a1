/*
 * Runs the start of the social client and keeps the player's own record in step with the backend
 * and the preferences store. Init fetches the record through the request object; success stores
 * it, while a failure falls back on whatever the store already holds. Reads and writes of the
 * record go through OwnPlayer and SetOwnPlayer, which share the loaded flag.
 */
#include "social/core/SocialInternal.h"

#include "sdk/TarvelonLog.h"
#include "social/core/SocialRemoteKeys.h"

using TarvelonSocial::Model::Player;

namespace {
constexpr const char* kTag = "Social";
}

void SocialInternal::Init(const SocialConfig& config, SuccessCallback onSuccess,
                          ErrorCallback onFailure) {
    socialConfig_ = config;
    if (_isInitialized) {
        if (onFailure) onFailure("Multiple init requested");
        TarvelonLog::LogError(kTag, "Multiple init requested");
        return;
    }
    // The running fetch gives the one outcome.
    if (fetchInProgress_) {
        TarvelonLog::LogError(kTag, "Init already in progress");
        return;
    }
    // Raised before the request goes out, so that an outcome delivered during the call itself
    // still finds it set and clears it last. Each outcome lowers it before running callbacks,
    // which lets `onFailure` call Init again and start a new fetch.
    fetchInProgress_ = true;
    socialOps_.FetchPlayer(
        ReadRemote(SocialRemoteKeys::PlayerTimeout),
        [this, onSuccess, onFailure](const GenericResponse<Player>& answer) {
            fetchInProgress_ = false;
            if (!answer.data) {
                FetchFailed("Player data is missing", onSuccess, onFailure);
                return;
            }
            // Stored ahead of `onSuccess`, so a callback that reads the own record gets the
            // fetched one.
            SetOwnPlayer(*answer.data);
            if (onSuccess) onSuccess();
            _isInitialized = true;
        },
        [this, onSuccess, onFailure](const std::string& message) {
            fetchInProgress_ = false;
            FetchFailed(message, onSuccess, onFailure);
        },
        [this, onSuccess, onFailure](const std::string& error) {
            fetchInProgress_ = false;
            FetchFailed(error, onSuccess, onFailure);
        });
}

void SocialInternal::FetchFailed(const std::string& error, const SuccessCallback& onSuccess,
                                 const ErrorCallback& onFailure) {
    TarvelonLog::LogError(kTag, error);
    _isInitialized = false;
    // An offline start with the stored record; a later Init fetches again.
    if (!OwnPlayer().socialId.empty()) {
        if (onSuccess) onSuccess();
        return;
    }
    if (onFailure) onFailure(error);
    TarvelonLog::LogError(kTag, error);
}

void SocialInternal::UpdatePlayer(const Player& player, SuccessCallback onSuccess,
                                  ErrorCallback onFailed, ErrorCallback onError) {
    socialOps_.SavePlayer(
        player,
        [this, sent = player, onSuccess, onError](const GenericResponse<Player>& answer) {
            HandleResponse<Player>(
                &answer,
                [this, &sent, &onSuccess](std::optional<Player> saved) {
                    SetOwnPlayer(saved ? std::move(*saved) : sent);
                    if (onSuccess) onSuccess();
                },
                onError);
        },
        std::move(onFailed), onError);
}

const Player& SocialInternal::OwnPlayer() {
    // The flag, not the record's content, marks the load as done, so an absent or unreadable
    // record is looked up once and then stays an empty Player.
    if (!_isPlayerLoaded) {
        _player = Load<Player>(PlayerDataStoreKey).value_or(Player{});
        _isPlayerLoaded = true;
    }
    return _player;
}

void SocialInternal::SetOwnPlayer(Player player) {
    _player = std::move(player);
    // Without this, the next OwnPlayer could replace the new record with a stored one.
    _isPlayerLoaded = true;
    Save(PlayerDataStoreKey, _player);
}
