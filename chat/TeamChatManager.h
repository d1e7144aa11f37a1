#pragma once

#include <memory>

#include "chat/TeamChat.h"
#include "platform/async/Task.h"

// The team chat's owner. For now it only records that the social client asked
// for the current team's chat, and answers that there is none.
class TeamChatManager {
public:
    static TeamChatManager& Instance();
    static void ResetForTests();

    engine::Task<std::shared_ptr<TeamChat>> GetCurrentTeamChatAsync();

    int currentTeamChatRequests = 0;
};
