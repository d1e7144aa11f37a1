#pragma once

#include <functional>
#include <string>

#include "social/core/Player.h"
#include "social/core/SocialConfig.h"
#include "social/core/SocialDataStore.h"
#include "social/core/SocialIdPlayerCache.h"
#include "social/core/SocialOps.h"

// The social client's state: the configuration, the own record (kept in the
// preferences store) and the cache of other players' records.
//
// States: not initialised, fetching (one own-record fetch in flight; a second
// Init then only replaces the configuration), initialised (every further Init
// is refused but still replaces the configuration). A failed fetch returns to
// not initialised, even when a stored record let the start succeed.
class SocialInternal : public SocialDataStore {
public:
    static constexpr const char* PlayerDataStoreKey = "PlayerDataStoreKey";

    using SuccessCallback = std::function<void()>;

    const SocialConfig& GetSocialConfig() const { return socialConfig_; }
    void SetSocialConfig(const SocialConfig& config) { socialConfig_ = config; }
    bool IsInitialized() const { return _isInitialized; }
    bool IsFetching() const { return fetchInProgress_; }

    // Stores `config`, then fetches the own record. `onSuccess` runs once the
    // record is in; on failure a stored record with a social id still lets
    // the start succeed, else `onFailure` hears the error.
    void Init(const SocialConfig& config, SuccessCallback onSuccess, ErrorCallback onFailure);

    // The own record itself; a new empty one until one was fetched or stored.
    const TarvelonSocial::Model::Player& GetPlayerAsync() { return OwnPlayer(); }

    void GetPlayer(const std::string& socialId, SocialIdPlayerCache::PlayerCallback onResponse,
                   ErrorCallback onFailed, ErrorCallback onError, bool forceRefresh) {
        playerCache_.GetPlayer(socialId, std::move(onResponse), std::move(onFailed),
                               std::move(onError), forceRefresh);
    }

    // Saves `player` as the own record on the backend; the answer's record
    // (or, when it carries none, the one sent) becomes the own record.
    void UpdatePlayer(const TarvelonSocial::Model::Player& player, SuccessCallback onSuccess,
                      ErrorCallback onFailed, ErrorCallback onError);

    const SocialIdPlayerCache& PlayerCache() const { return playerCache_; }

private:
    const TarvelonSocial::Model::Player& OwnPlayer();
    void SetOwnPlayer(TarvelonSocial::Model::Player player);
    void FetchFailed(const std::string& error, const SuccessCallback& onSuccess,
                     const ErrorCallback& onFailure);

    SocialConfig socialConfig_{TarvelonEnvironment::Production};
    SocialOps socialOps_;
    SocialIdPlayerCache playerCache_;
    bool _isInitialized = false;
    bool _isPlayerLoaded = false;
    bool fetchInProgress_ = false;
    TarvelonSocial::Model::Player _player;
};
