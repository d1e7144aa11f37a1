#include "chat/TeamChatManager.h"

namespace {

std::unique_ptr<TeamChatManager>& Slot() {
    static std::unique_ptr<TeamChatManager> instance;
    return instance;
}

}  // namespace

TeamChatManager& TeamChatManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<TeamChatManager>();
    return *slot;
}

void TeamChatManager::ResetForTests() {
    Slot().reset();
}

engine::Task<std::shared_ptr<TeamChat>> TeamChatManager::GetCurrentTeamChatAsync() {
    ++currentTeamChatRequests;
    return engine::Task<std::shared_ptr<TeamChat>>::FromResult(nullptr);
}
