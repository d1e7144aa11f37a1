#pragma once

#include <functional>
#include <memory>
#include <string>

#include "social/core/Player.h"
#include "social/core/SocialConfig.h"
#include "social/core/SocialInternal.h"

// The social client's entry point: one object, created on first use, that
// lives until the process ends. A host sets the callbacks and calls Init;
// this game never does. Main thread only.
class Social {
public:
    using ErrorCallback = std::function<void(const std::string&)>;

    static Social& Instance();
    // Only Instance creates one.
    struct CreationKey {
    private:
        friend class Social;
        CreationKey() = default;
    };
    explicit Social(CreationKey) : internal_(std::make_unique<SocialInternal>()) {}
    // Drops the instance (its cache, configuration and callbacks). For tests,
    // with no social request in flight.
    static void ResetForTests();

    std::function<void()> OnInitializeCallback;
    std::function<void(const std::string&)> OnInitializeFailedCallback;

    // Stores `config` and fetches the own record. On success the team chat
    // or the chat connection starts as remote configuration says, then
    // OnInitializeCallback runs; on failure OnInitializeFailedCallback.
    void Init(const SocialConfig& config);

    const SocialConfig& GetSocialConfig() const { return internal_->GetSocialConfig(); }

    // A copy of the own record; changes reach the stored one only through UpdatePlayer.
    TarvelonSocial::Model::Player GetPlayer() { return internal_->GetPlayerAsync().Clone(); }

    // Another player's record through the cache.
    void GetPlayer(const std::string& socialId, SocialIdPlayerCache::PlayerCallback onResponse,
                   ErrorCallback onFailed, ErrorCallback onError, bool forceRefresh = false) {
        internal_->GetPlayer(socialId, std::move(onResponse), std::move(onFailed),
                             std::move(onError), forceRefresh);
    }

    // `onFailed`: an HTTP error status (the error body's message); `onError`:
    // no answer or an unexpected status.
    void UpdatePlayer(const TarvelonSocial::Model::Player& player, std::function<void()> onSuccess,
                      ErrorCallback onFailed, ErrorCallback onError) {
        internal_->UpdatePlayer(player, std::move(onSuccess), std::move(onFailed),
                                std::move(onError));
    }

    SocialInternal& Internal() { return *internal_; }

private:
    void OnInitialized();
    void OnInitializeFailed(const std::string& error);

    std::unique_ptr<SocialInternal> internal_;
};
