/*
 * Picks the endpoint table for the configured environment and turns a failed HTTP request into the
 * message its caller hears. Nothing is cached here: each lookup goes back to the Social instance,
 * creating it if need be.
 */
#include "social/core/GenericResponseOps.h"

#include "social/core/Social.h"
#include "social/core/SocialUtils.h"

TarvelonEnvironment GenericResponseOps::GetTarvelonEnvironment() const {
    return Social::Instance().GetSocialConfig().tarvelonEnvironment;
}

bool GenericResponseOps::IsProductionEnvironment() const {
    return GetTarvelonEnvironment() == TarvelonEnvironment::Production;
}

const SocialEndpoints& GenericResponseOps::Endpoints() const {
    return IsProductionEnvironment() ? SocialConst::Get() : SocialConstDev::Get();
}

void GenericResponseOps::HandleErrorResponse(const engine::WebResponse& failed,
                                             const ErrorCodeCallback& onError) {
    const TournamentErrorResponse error = SocialUtils::GetTournamentErrorResponse(failed);
    if (onError) onError(error.ErrorCode, error.Message);
}

GenericResponseOps::FailedResponseCallback GenericResponseOps::FailedMessage(
    ErrorCallback onFailed) {
    return [onFailed = std::move(onFailed)](const engine::WebResponse& failed) {
        // Capturing by reference is enough here because HandleErrorResponse calls this lambda
        // before it returns; the outer lambda owns the callback until the failure arrives.
        HandleErrorResponse(failed, [&onFailed](std::int64_t, const std::string& message) {
            if (onFailed) onFailed(message);
        });
    };
}
