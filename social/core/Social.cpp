/*
 * Holds the one Social instance and runs what follows an Init: SocialInternal does the work and
 * reports back to one of the two handlers here, which pass the outcome to the host.
 */
#include "social/core/Social.h"

#include "chat/TarvelonChat.h"
#include "chat/TeamChatManager.h"
#include "social/core/SocialRemoteKeys.h"

namespace {

std::unique_ptr<Social>& Slot() {
    static std::unique_ptr<Social> instance;
    return instance;
}

}  // namespace

Social& Social::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<Social>(CreationKey{});
    return *slot;
}

void Social::ResetForTests() {
    Slot().reset();
}

void Social::Init(const SocialConfig& config) {
    // Both lambdas hold a plain `this`, so the instance must still exist when the outcome arrives.
    internal_->Init(
        config, [this] { OnInitialized(); },
        [this](const std::string& error) { OnInitializeFailed(error); });
}

// Team chat takes precedence: with both keys on, only the team chat call is made here. The host's
// callback runs last, after either start has been issued.
void Social::OnInitialized() {
    // Started, not awaited: their outcomes are the chat's own business.
    if (ReadRemote(SocialRemoteKeys::TeamChatEnabled))
        TeamChatManager::GetCurrentTeamChatAsync();
    else if (ReadRemote(SocialRemoteKeys::ChatEnabled))
        TarvelonChat::ConnectAsync();
    if (OnInitializeCallback) OnInitializeCallback();
}

void Social::OnInitializeFailed(const std::string& error) {
    if (OnInitializeFailedCallback) OnInitializeFailedCallback(error);
}
