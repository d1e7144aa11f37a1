#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/net/WebRequest.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/GenericResponse.h"
#include "sdk/TarvelonCore.h"
#include "social/core/SocialConfig.h"
#include "social/core/SocialConst.h"

// Base of every social request class: the environment of the social client's
// configuration, the endpoint table that goes with it, and the routing of the
// three outcome kinds of a request (an answer, an HTTP error status, no answer
// at all). Main thread only.
class GenericResponseOps {
public:
    template <class T>
    using DataCallback = std::function<void(std::optional<T>)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using ErrorCodeCallback = std::function<void(std::int64_t, const std::string&)>;
    using FailedResponseCallback = std::function<void(const engine::WebResponse&)>;

    // What a request reports when no SDK core runs to host it.
    static constexpr const char* NoCoreError = "Social request needs a running SDK core";

    virtual ~GenericResponseOps() = default;

    // Read at every request, so a configuration stored by a later Init
    // applies to every later request.
    TarvelonEnvironment GetTarvelonEnvironment() const;
    bool IsProductionEnvironment() const;
    // SocialConst in production, SocialConstDev otherwise.
    const SocialEndpoints& Endpoints() const;

    // The request's JSON text; nulls are written as null.
    template <class R>
    static std::string PrepareBodyJson(const R& request) {
        return request.ToJsonString();
    }

    // 201: `onResponse` without data (even when the body had some); 200: with
    // the answer's data; any other status: `onError` with the answer's error
    // text (which names the status when the transport gave none); no answer:
    // `onError` "Response is null".
    template <class T>
    static void HandleResponse(const GenericResponse<T>* answer, const DataCallback<T>& onResponse,
                               const ErrorCallback& onError) {
        if (answer == nullptr) {
            if (onError) onError("Response is null");
        } else if (answer->responseCode == 201) {
            if (onResponse) onResponse(std::nullopt);
        } else if (answer->responseCode == 200) {
            if (onResponse) onResponse(answer->data);
        } else if (onError) {
            onError(answer->errorMessage.empty()
                        ? "Unexpected response status " + std::to_string(answer->responseCode)
                        : answer->errorMessage);
        }
    }

    // The code and message of the failed request's error body.
    static void HandleErrorResponse(const engine::WebResponse& failed,
                                    const ErrorCodeCallback& onError);

protected:
    // Hands `onFailed` the message of a failed request's error body.
    static FailedResponseCallback FailedMessage(ErrorCallback onFailed);

    // Posts `body` to `url`, signed, as a routine on the SDK core;
    // `timeoutSeconds` 0 means none. Without a core, `onError` hears
    // NoCoreError at once.
    template <class T>
    static void Post(const std::string& url, std::string body, int timeoutSeconds,
                     std::function<void(const GenericResponse<T>&)> onResponse,
                     ErrorCallback onError, FailedResponseCallback onFailedResponse) {
        TarvelonCore* core = TarvelonCore::Instance();
        if (core == nullptr) {
            if (onError) onError(NoCoreError);
            return;
        }
        GenericNetworkManager<T> manager;
        core->StartCoroutine(manager.PostWithResponseSocial(
            url, std::move(body), std::move(onResponse), std::move(onError), timeoutSeconds, false,
            std::move(onFailedResponse)));
    }
};
