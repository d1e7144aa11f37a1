#include "chat/TarvelonChat.h"

engine::Task<bool> TarvelonChat::ConnectAsync() {
    ++connectRequests;
    return engine::Task<bool>::FromResult(false);
}
