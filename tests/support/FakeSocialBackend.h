#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace test {

// The social backend on 127.0.0.1: answers paths under "/proxy/api/v1" from
// scripts or handlers, refuses (401) any request whose Authorization is not
// the HMAC of its raw body with the game secret or whose GameID is not the
// game id, and records every request. Unanswered paths get 404.
class FakeSocialBackend {
public:
    static constexpr const char* ApiPrefix = "/proxy/api/v1";

    FakeSocialBackend(std::string gameId, std::string gameSecret);

    // The host root the social settings point at ("http://127.0.0.1:<port>").
    std::string Root() const { return server.BaseUrl(); }

    // `apiPath` is below the API root ("/player"). Handlers run on the
    // server's thread; a later Answer of the same path replaces the earlier.
    void Answer(const std::string& apiPath, std::function<ScriptedResponse(const RecordedRequest&)> handler);
    void Answer(const std::string& apiPath, ScriptedResponse response);

    // Requests that reached `apiPath` (signed or not), in arrival order.
    std::vector<RecordedRequest> RequestsTo(const std::string& apiPath) const;
    int BadSignatures() const { return badSignatures_.load(); }
    bool Signed(const RecordedRequest& request) const;

    LoopbackHttpServer server;

private:
    std::string gameId_;
    std::string gameSecret_;
    mutable std::mutex mutex_;
    std::map<std::string, std::function<ScriptedResponse(const RecordedRequest&)>> handlers_;
    std::atomic<int> badSignatures_{0};
};

}  // namespace test
