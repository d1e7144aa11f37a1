#pragma once

#include "platform/async/Task.h"

// The chat connection's static front. For now it only records that the social
// client asked it to connect, and answers that no connection was made.
class TarvelonChat {
public:
    static engine::Task<bool> ConnectAsync();

    static int ConnectRequests() { return connectRequests; }
    static void ResetForTests() { connectRequests = 0; }

private:
    static inline int connectRequests = 0;
};
