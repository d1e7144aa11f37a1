/*
 * Sends web requests, holds their answers in state shared with the completion callbacks, and turns
 * the results into log and error texts. Callers poll InFlightRequest::Done and may read Response
 * only once it is true. ParseAnswer bounds the nesting of a body before parsing it.
 * NetworkManagerBase builds the JSON requests and signs their bodies with the game secret.
 */
#include "sdk/GenericNetworkManager.h"

#include <stdexcept>

#include "platform/MainThread.h"
#include "platform/net/Url.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace sdknet {
namespace {

constexpr const char* kTag = "WEB_REQUEST";
// Bodies are cut in log lines only, never on the wire.
constexpr std::size_t kLoggedBodyBytes = 512;

}  // namespace

// Owned jointly by the request object and its callback, so an answer that arrives after the object
// is gone still has a valid place to go. An empty `response` means no answer yet.
struct InFlightRequest::State {
    std::optional<engine::WebResponse> response;
    engine::WebRequestHandle handle;
};

InFlightRequest::InFlightRequest(const engine::WebRequest& request)
    : state_(std::make_shared<State>()) {
    // A bare path: the settings name no server for it (a build without a
    // backend). It fails as on a device without network, without a socket,
    // and on a later drain like any answer, so no caller sees it re-entrantly.
    if (request.url.empty() || request.url.front() == '/') {
        engine::MainThread::Post([state = state_] {
            engine::WebResponse response;
            response.error = engine::WebError::Connection;
            response.errorMessage = "No backend configured";
            state->response = std::move(response);
        });
        return;
    }
    state_->handle = request.Send(
        [state = state_](engine::WebResponse response) { state->response = std::move(response); });
}

// Dropping an unanswered request aborts it, so the owner must keep the object until the answer is
// in.
InFlightRequest::~InFlightRequest() {
    if (!state_->response) state_->handle.Abort();
}

bool InFlightRequest::Done() const {
    return state_->response.has_value();
}

// Call only after Done returns true, since dereferencing an empty optional is undefined. The
// reference is into the shared state and must not outlive it.
engine::WebResponse& InFlightRequest::Response() {
    return *state_->response;
}

void InFlightRequest::Abort() {
    state_->handle.Abort();
}

void LogRequest(const std::string& url, const std::optional<std::string>& body,
                const engine::WebResponse& response) {
    TarvelonLog::Log(kTag, "URL: " + engine::Url::ForLog(url));
    TarvelonLog::Log(kTag, "BODY:" + (body ? TarvelonLog::Shorten(*body, kLoggedBodyBytes)
                                           : std::string("null")));
    TarvelonLog::Log(kTag, "RES CODE:" + std::to_string(response.status));
    // An image body is logged by size only, since its bytes are not readable text.
    if (response.texture) {
        TarvelonLog::Log(kTag,
                         "RES BODY:<image, " + std::to_string(response.body.size()) + " bytes>");
    } else if (response.status != 0) {
        TarvelonLog::Log(kTag, "RES BODY:" + TarvelonLog::Shorten(response.body, kLoggedBodyBytes));
    }
}

void LogRequestError(const engine::WebResponse& response) {
    TarvelonLog::LogError(kTag, RequestErrorText(response));
}

std::string RequestErrorText(const engine::WebResponse& response) {
    return std::string("Request Error (") + engine::ToString(response.error) +
           "): " + response.errorMessage;
}

// On a protocol error a non-empty body is preferred, as it can carry the server's own explanation;
// other failures use the transport's message.
std::string FailureText(const engine::WebResponse& response) {
    if (response.error == engine::WebError::Protocol && !response.body.empty())
        return response.body;
    return response.errorMessage;
}

// Counts open brackets in one pass without recursion, ignoring those inside strings. For
// `[{"a":"]"}]` the depth peaks at 2, so a limit of 2 passes and a limit of 1 fails at the `{`.
// Syntax is left to the parser.
bool NestsDeeperThan(std::string_view text, std::size_t levels) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character is skipped, so `\"` does not end the string and `\\` does not
            // escape the quote after it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > levels) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Throws runtime_error for excessive depth and nlohmann's parse_error for bad JSON; both derive
// from std::exception, so one handler covers them.
nlohmann::json ParseAnswer(const std::string& body) {
    if (NestsDeeperThan(body, kMaxAnswerDepth))
        throw std::runtime_error("the answer nests deeper than " + std::to_string(kMaxAnswerDepth) +
                                 " levels");
    return nlohmann::json::parse(body);
}

std::string UnreadableAnswerText(const engine::WebResponse& response, const std::exception& why) {
    return std::string(why.what()) +
           "; body: " + TarvelonLog::Shorten(response.body, kLoggedBodyBytes);
}

}  // namespace sdknet

NetworkManagerBase::NetworkManagerBase() {
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        _gameID = core->gameID;
        _gameSecret = core->GameSecret();
    }
}

NetworkManagerBase::NetworkManagerBase(std::string gameId, std::string gameSecret)
    : _gameID(std::move(gameId)), _gameSecret(std::move(gameSecret)) {}

engine::WebRequest NetworkManagerBase::CreateRequest(const std::string& url,
                                                     const std::optional<std::string>& body,
                                                     bool isPut) const {
    engine::WebRequest request;
    request.url = url;
    // isPut wins even without a body; otherwise a body that is present, even an empty one, makes a
    // POST.
    request.method = isPut ? "PUT" : (body ? "POST" : "GET");
    request.body = body;
    // The signature covers exactly this body text, so changing the body afterwards leaves the
    // Authorization header out of step. A request without a body signs empty text.
    request.headers = {{"Content-Type", "application/json"},
                       {"Content-Encoding", "gzip"},
                       {"Authorization", Utils::SignString(body.value_or(""), _gameSecret)},
                       {"GameID", _gameID}};
    return request;
}
