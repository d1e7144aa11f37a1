/*
 * Holds the one service in a function-local slot that the first use fills; after a reset, the next
 * use creates a new service.
 */
#include "social/tournaments/TournamentManager.h"

namespace {

std::shared_ptr<TournamentManagerService>& Slot() {
    static std::shared_ptr<TournamentManagerService> service;
    return service;
}

}  // namespace

TournamentManagerService& TournamentManager::Service() {
    auto& slot = Slot();
    if (!slot) slot = TournamentManagerService::Create();
    return *slot;
}

void TournamentManager::ResetForTests() {
    Slot().reset();
}
