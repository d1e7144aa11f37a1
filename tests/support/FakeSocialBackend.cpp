/*
 * Puts a signature check in front of scripted answers on a loopback HTTP server. Each path is
 * routed once, and its route looks up the current handler on every request, so a test can change
 * an answer while the server runs.
 */
#include "support/FakeSocialBackend.h"

#include "platform/crypto/Crypto.h"

namespace test {

FakeSocialBackend::FakeSocialBackend(std::string gameId, std::string gameSecret)
    : gameId_(std::move(gameId)), gameSecret_(std::move(gameSecret)) {
    server.SetDefault(ScriptedResponse::Status(404, "no such path"));
}

bool FakeSocialBackend::Signed(const RecordedRequest& request) const {
    return request.Header("Authorization") ==
               engine::Crypto::HmacSha256Hex(gameSecret_, request.body) &&
           request.Header("GameID") == gameId_;
}

void FakeSocialBackend::Answer(const std::string& apiPath,
                               std::function<ScriptedResponse(const RecordedRequest&)> handler) {
    const std::string path = ApiPrefix + apiPath;
    std::lock_guard lock(mutex_);
    const bool known = handlers_.count(path) != 0;
    handlers_[path] = std::move(handler);
    // The route set up earlier already reads handlers_, so replacing the entry is enough.
    if (known) return;
    server.Route("", path, [this, path](const RecordedRequest& request) {
        if (!Signed(request)) {
            ++badSignatures_;
            return ScriptedResponse::Status(401, "bad signature");
        }
        std::function<ScriptedResponse(const RecordedRequest&)> current;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock and called after it is released, so a handler can itself call
            // Answer without deadlocking, and a replacement can't destroy it mid-call.
            current = handlers_[path];
        }
        return current(request);
    });
}

void FakeSocialBackend::Answer(const std::string& apiPath, ScriptedResponse response) {
    Answer(apiPath, [response](const RecordedRequest&) { return response; });
}

std::vector<RecordedRequest> FakeSocialBackend::RequestsTo(const std::string& apiPath) const {
    const std::string path = ApiPrefix + apiPath;
    std::vector<RecordedRequest> found;
    for (const auto& r : server.Requests())
        if (r.path == path) found.push_back(r);
    return found;
}

}  // namespace test
