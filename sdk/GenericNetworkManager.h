#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/net/WebRequest.h"
#include "sdk/GenericResponse.h"

namespace sdknet {

// One request in flight, owned by the routine that waits for it: dropping the
// routine (its component went away) aborts the request instead of leaving it
// running unobserved.
class InFlightRequest {
public:
    explicit InFlightRequest(const engine::WebRequest& request);
    ~InFlightRequest();
    InFlightRequest(const InFlightRequest&) = delete;
    InFlightRequest& operator=(const InFlightRequest&) = delete;

    bool Done() const;
    engine::WebResponse& Response();
    void Abort();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The four "WEB_REQUEST" lines of a finished request; bodies are shortened
// and the URL's query is left out.
void LogRequest(const std::string& url, const std::optional<std::string>& body,
                const engine::WebResponse& response);
void LogRequestError(const engine::WebResponse& response);
// "Request Error (<kind>): <message>", what LogRequestError logs.
std::string RequestErrorText(const engine::WebResponse& response);
// Protocol errors report the server's body when it sent one.
std::string FailureText(const engine::WebResponse& response);

// Backend answers nested deeper than this are refused: copying or printing
// such a document recurses once per level.
inline constexpr std::size_t kMaxAnswerDepth = 64;
// True when `text` opens more than `levels` arrays or objects inside each
// other; counted on the text (strings skipped), before any parser recurses.
bool NestsDeeperThan(std::string_view text, std::size_t levels);
// The body as JSON; throws on a body that does not parse or nests too deeply.
nlohmann::json ParseAnswer(const std::string& body);
// Why an answer could not be read, with the start of its body.
std::string UnreadableAnswerText(const engine::WebResponse& response, const std::exception& why);

}  // namespace sdknet

// The non-template half of the SDK's HTTP client.
class NetworkManagerBase {
public:
    // The game id and secret of the live SDK core (empty without one).
    NetworkManagerBase();
    NetworkManagerBase(std::string gameId, std::string gameSecret);

    // PUT when `isPut`, else GET without a body and POST with one. Headers in
    // order: Content-Type, Content-Encoding (the body itself is sent as it
    // is), Authorization (the body's signature with the game secret; a GET
    // signs the empty text) and GameID.
    engine::WebRequest CreateRequest(const std::string& url, const std::optional<std::string>& body,
                                     bool isPut) const;

    const std::string& GameId() const { return _gameID; }

protected:
    std::string _gameID;
    std::string _gameSecret;
};

// The HTTP client of the SDK and of the social client: signed JSON requests
// as frame-driven routines. Each call returns a routine that the caller starts
// on a component (`host->StartCoroutine(...)`); the request is sent when it
// starts, the callbacks run on the main thread, and stopping the routine
// aborts the request. Time-outs count engine time (seconds).
template <class T>
class GenericNetworkManager : public NetworkManagerBase {
public:
    using NetworkManagerBase::NetworkManagerBase;

    using ResponseCallback = std::function<void(const GenericResponse<T>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using SuccessCallback = std::function<void(long)>;
    // (status, offline: a connection error, text)
    using FailureCallback = std::function<void(long, bool, const std::string&)>;
    using FailedResponseCallback = std::function<void(const engine::WebResponse&)>;
    using TextureCallback = std::function<void(const engine::WebTexture&, const std::string&)>;

    // Any answer below 400 reaches `onResponse` (a 204 too); an error status,
    // a transport failure or an unreadable body reach `onError`.
    engine::Routine PostWithResponse(const std::string& url, std::optional<std::string> body,
                                     ResponseCallback onResponse, ErrorCallback onError,
                                     std::optional<double> timeout = std::nullopt,
                                     bool isPut = false) const {
        return RunWithResponse(url, body, CreateRequest(url, body, isPut), std::move(onResponse),
                               std::move(onError), timeout);
    }

    // For queued posts: only a 200 is a success.
    engine::Routine PostWithoutResponse(const std::string& url, std::optional<std::string> body,
                                        SuccessCallback onSuccess, FailureCallback onFailure,
                                        std::optional<double> timeout = std::nullopt,
                                        bool isPut = false) const {
        return RunWithoutResponse(url, body, CreateRequest(url, body, isPut), std::move(onSuccess),
                                  std::move(onFailure), timeout);
    }

    // The social client's form: `timeoutSeconds` (0: none) is the transport's
    // own; an error status hands the finished answer to `onFailedResponse`.
    engine::Routine PostWithResponseSocial(const std::string& url, std::optional<std::string> body,
                                           ResponseCallback onResponse, ErrorCallback onError,
                                           int timeoutSeconds, bool isPut,
                                           FailedResponseCallback onFailedResponse) const {
        engine::WebRequest request = CreateRequest(url, body, isPut);
        if (timeoutSeconds > 0) request.timeoutSeconds = timeoutSeconds;
        return RunSocial(url, body, std::move(request), std::move(onResponse), std::move(onError),
                         std::move(onFailedResponse));
    }

    // A plain GET of an image (no signature: image hosts are not the backend).
    static engine::Routine DownloadTexture(const std::string& url, TextureCallback onSuccess,
                                           ErrorCallback onError) {
        return RunTexture(url, engine::WebRequest::GetTexture(url), std::move(onSuccess),
                          std::move(onError));
    }

    // The body as T; none for an empty body. Throws on a body that is not T.
    static GenericResponse<T> MakeResponse(const engine::WebResponse& response) {
        GenericResponse<T> result;
        result.responseCode = response.status;
        result.errorMessage = response.errorMessage;
        result.isNetworkError = response.error == engine::WebError::Connection;
        result.isHttpError = response.error == engine::WebError::Protocol;
        if (!response.body.empty())
            result.data = engine::json::Get<T>(sdknet::ParseAnswer(response.body));
        return result;
    }

private:
    static engine::Routine RunWithResponse(std::string url, std::optional<std::string> body,
                                           engine::WebRequest request, ResponseCallback onResponse,
                                           ErrorCallback onError, std::optional<double> timeout) {
        sdknet::InFlightRequest inFlight(request);
        const double start = engine::Time::time;
        while (!inFlight.Done()) {
            if (timeout && engine::Time::time - start > *timeout) {
                inFlight.Abort();
                if (onError) onError("Request timed out.");
                co_return;
            }
            co_await engine::NextFrame();
        }
        const engine::WebResponse& response = inFlight.Response();
        sdknet::LogRequest(url, body, response);
        if (!response.IsSuccess()) {
            sdknet::LogRequestError(response);
            if (onError) onError(sdknet::RequestErrorText(response));
            co_return;
        }
        Deliver(response, onResponse, onError);
    }

    static engine::Routine RunWithoutResponse(std::string url, std::optional<std::string> body,
                                              engine::WebRequest request, SuccessCallback onSuccess,
                                              FailureCallback onFailure,
                                              std::optional<double> timeout) {
        sdknet::InFlightRequest inFlight(request);
        const double start = engine::Time::time;
        while (!inFlight.Done()) {
            if (timeout && engine::Time::time - start > *timeout) {
                inFlight.Abort();
                if (onFailure) onFailure(0, false, "Request timed out.");
                co_return;
            }
            co_await engine::NextFrame();
        }
        const engine::WebResponse& response = inFlight.Response();
        sdknet::LogRequest(url, body, response);
        if (response.IsSuccess() && response.status == 200) {
            if (onSuccess) onSuccess(200);
        } else if (response.IsSuccess()) {
            if (onFailure) onFailure(response.status, false, response.body);
        } else if (onFailure) {
            onFailure(response.status, response.error == engine::WebError::Connection,
                      sdknet::FailureText(response));
        }
    }

    static engine::Routine RunSocial(std::string url, std::optional<std::string> body,
                                     engine::WebRequest request, ResponseCallback onResponse,
                                     ErrorCallback onError,
                                     FailedResponseCallback onFailedResponse) {
        sdknet::InFlightRequest inFlight(request);
        while (!inFlight.Done()) co_await engine::NextFrame();
        const engine::WebResponse& response = inFlight.Response();
        sdknet::LogRequest(url, body, response);
        if (response.error == engine::WebError::Protocol) {
            if (onFailedResponse) onFailedResponse(response);
        } else if (!response.IsSuccess()) {
            if (onError) onError(response.errorMessage);
        } else {
            Deliver(response, onResponse, onError);
        }
    }

    static engine::Routine RunTexture(std::string url, engine::WebRequest request,
                                      TextureCallback onSuccess, ErrorCallback onError) {
        sdknet::InFlightRequest inFlight(request);
        while (!inFlight.Done()) co_await engine::NextFrame();
        const engine::WebResponse& response = inFlight.Response();
        sdknet::LogRequest(url, std::nullopt, response);
        if (!response.IsSuccess() || !response.texture) {
            if (onError)
                onError(response.errorMessage.empty() ? "Request Error" : response.errorMessage);
        } else if (onSuccess) {
            onSuccess(*response.texture, response.body);
        }
    }

    static void Deliver(const engine::WebResponse& response, const ResponseCallback& onResponse,
                        const ErrorCallback& onError) {
        GenericResponse<T> result;
        try {
            result = MakeResponse(response);
        } catch (const std::exception& e) {
            if (onError) onError(sdknet::UnreadableAnswerText(response, e));
            return;
        }
        if (onResponse) onResponse(result);
    }
};
