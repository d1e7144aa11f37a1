#pragma once

// One team's chat room. Completed by the team chat.
class TeamChat {
public:
    virtual ~TeamChat() = default;
};
