/*
 * Turns the callback-style Post of the base class into awaitable inbox requests. The two public
 * calls pick an endpoint and go through MakeRequestAsync or MakeVoidRequestAsync, which create a
 * completion source and hand its two outcomes to Send. Send reads the timeout, builds the body,
 * posts it and funnels the different ways of failing into one exception type.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/Task.h"
#include "platform/async/TaskCompletionSource.h"
#include "sdk/RemoteConfig.h"
#include "social/core/GenericResponseOps.h"
#include "social/core/SocialExceptions.h"
#include "social/core/SocialUtils.h"
#include "social/inbox/InboxRecords.h"

namespace InboxRemoteKeys {
// Seconds.
inline constexpr RemoteConfigKey<std::int32_t> BaseTimeout{"inbox_base_timeout", 30};
}  // namespace InboxRemoteKeys

// The inbox's awaitable requests: sent before the call returns; 200 and 201
// succeed; every failure is an InboxOperationException, an HTTP error status
// one with "Error <code>: <message>" of the error body. Main thread only.
class InboxOps : public GenericResponseOps {
public:
    // Not a coroutine: the request is sent during the call, and an exception thrown before
    // posting, such as while the body is built, leaves the call itself instead of the task. The
    // optional can be none even on success, when the answer carries no data.
    template <class T, class R>
    engine::Task<std::optional<T>> MakeRequestAsync(const std::string& url, const R& data) const {
        engine::TaskCompletionSource<std::optional<T>> source;
        // The callbacks hold the source by value because they may run after this function has
        // returned.
        Send<T>(
            url, data, [source](std::optional<T> value) { source.TrySetResult(std::move(value)); },
            [source](std::exception_ptr error) { source.TrySetException(std::move(error)); });
        return source.GetTask();
    }

    template <class R>
    engine::Task<void> MakeVoidRequestAsync(const std::string& url, const R& data) const {
        engine::TaskCompletionSource<void> source;
        // The answer's content is not read: any record will do.
        Send<nlohmann::json>(
            url, data, [source](const std::optional<nlohmann::json>&) { source.TrySetResult(); },
            [source](std::exception_ptr error) { source.TrySetException(std::move(error)); });
        return source.GetTask();
    }

    engine::Task<std::optional<TarvelonSocial::Model::InboxResponse>> GetInboxAsync(
        const TarvelonSocial::Model::GetInboxRequest& request) const {
        return MakeRequestAsync<TarvelonSocial::Model::InboxResponse>(Endpoints().GetInboxEp,
                                                                      request);
    }
    engine::Task<void> MarkAsReadAsync(
        const TarvelonSocial::Model::MarkAsReadRequest& request) const {
        return MakeVoidRequestAsync(Endpoints().InboxReadEp, request);
    }

private:
    template <class T, class R, class OnValue, class OnError>
    void Send(const std::string& url, const R& data, OnValue onValue, OnError onError) const {
        // Read for each request, so a changed remote value applies from the next request on.
        const int timeout = ReadRemote(InboxRemoteKeys::BaseTimeout);
        std::string body = PrepareBodyJson(data);
        // Wraps a text as an InboxOperationException, so the awaiting code sees one type whichever
        // callback below reports the failure.
        const auto fail = [onError](const std::string& text) {
            onError(std::make_exception_ptr(InboxOperationException(text)));
        };
        Post<T>(
            url, std::move(body), timeout,
            [onValue, fail](const GenericResponse<T>& answer) {
                // An answer can arrive here with another status too, so the code is checked before
                // the data is passed on.
                if (answer.responseCode == 200 || answer.responseCode == 201) {
                    onValue(answer.data);
                } else {
                    // The answer's own message wins; without one, a 204 gives "Unexpected response
                    // status 204".
                    fail(answer.errorMessage.empty()
                             ? "Unexpected response status " + std::to_string(answer.responseCode)
                             : answer.errorMessage);
                }
            },
            fail,
            [fail](const engine::WebResponse& failed) {
                // The code and message come from the parsed error body, so the number in the text
                // is the body's ErrorCode.
                const TournamentErrorResponse error =
                    SocialUtils::GetTournamentErrorResponse(failed);
                fail("Error " + std::to_string(error.ErrorCode) + ": " + error.Message);
            });
    }
};
