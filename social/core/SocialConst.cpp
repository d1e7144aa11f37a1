/*
 * Builds the social client's endpoint tables, one for production and one for development, from the
 * host roots in the SDK settings. Each table is built by its first Get and then kept, so an
 * environment that is never asked for is never built. Both go through the same Build and differ
 * only in the three roots passed in.
 */
#include "social/core/SocialConst.h"

#include <optional>

#include "sdk/TarvelonSettings.h"

// Paths are joined as plain text, so a host should come without a trailing slash: host "h" gives
// Api "h/proxy/api/v1", while "h/" would give "h//proxy/api/v1". The order of the lines matters,
// since later entries extend earlier ones; a base such as Api or TeamEp has to be set before the
// lines that use it.
SocialEndpoints SocialEndpoints::Build(const std::string& socialHost, const std::string& chatHost,
                                       const std::string& liveOpsHost) {
    SocialEndpoints e;
    e.Api = socialHost + "/proxy/api/v1";
    e.PlayerApi = e.Api + "/player";
    e.PlayerEp = e.PlayerApi;
    e.PlayerUp = e.PlayerApi + "/save";
    // The part in braces stays in the table as it is; whoever sends the request has to fill it in
    // first, as UpdateScore does with "{id}" in PlayerScoreEp.
    e.GetPlayerWithSocialIDEp = e.PlayerApi + "/{socialId}/detail";
    e.LeaderboardEp = e.Api + "/leaderboard";
    e.PlayerScoreEp = e.LeaderboardEp + "/{id}/score";
    e.BoardEp = e.LeaderboardEp + "/get_board_ext";
    e.EventGroupEp = e.LeaderboardEp + "/get_group";
    e.UserEp = e.LeaderboardEp + "/get_user";
    e.TournamentEp = e.Api + "/tournament";
    e.TournamentsAll = e.TournamentEp + "/all";
    e.TournamentsMine = e.TournamentEp + "/mine";
    e.TournamentsResult = e.TournamentEp + "/result";
    e.TournamentAddScoreEp = e.TournamentEp + "/score";
    e.TournamentAddScoresEp = e.TournamentEp + "/scores";
    e.TournamentInit = e.TournamentEp + "/init";
    e.TournamentGetBoardEp = e.TournamentEp + "/get_board";
    e.TournamentJoinEp = e.TournamentEp + "/join";
    e.TournamentClaimEp = e.TournamentEp + "/result/claim";
    e.TournamentRefreshEp = e.TournamentEp + "/refresh";
    e.TournamentGetStatesEp = e.TournamentEp + "/states";
    e.TournamentAddMatchEp = e.TournamentEp + "/add_match";
    e.TournamentListMatchesEp = e.TournamentEp + "/list_matches";
    e.HonorWallEp = e.Api + "/honorwall";
    e.HonorWallGrantEp = e.HonorWallEp + "/grant";
    // The bare host, without the API prefix the other social entries carry.
    e.HealthCheckEp = socialHost;
    e.TeamEp = e.Api + "/team";
    e.GetTeamsEp = e.TeamEp + "/suggest";
    e.SearchTeamsEp = e.TeamEp + "/search";
    e.GetTeamDetailEp = e.TeamEp + "/detail";
    e.JoinTeamEp = e.TeamEp + "/join";
    e.CreateTeamEp = e.TeamEp + "/create";
    e.UpdateTeamEp = e.TeamEp + "/update";
    e.LeaveTeamEp = e.TeamEp + "/leave";
    e.PromoteTeamMemberEp = e.TeamEp + "/promote_member";
    e.DemoteTeamMemberEp = e.TeamEp + "/demote_member";
    e.KickTeamMemberEp = e.TeamEp + "/kick_member";
    e.AcceptJoinEp = e.TeamEp + "/accept";
    e.RejectJoinEp = e.TeamEp + "/reject";
    e.JoinRequestsEp = e.TeamEp + "/join_requests";
    e.PlayerJoinRequestsEp = e.TeamEp + "/player_join_requests";
    // Chat has its own host and its own prefix, so a change to Api does not reach it.
    e.ChatEp = chatHost + "/chat_server/api/v1";
    e.IncrementStatEp = e.TeamEp + "/stat/increment";
    e.UpdateTeamStatEp = e.TeamEp + "/update_stat";
    // Hangs under the player path, unlike the team stat entries around it.
    e.UpdatePlayerStatEp = e.PlayerApi + "/update_stat";
    e.TeamTopStatEp = e.TeamEp + "/top_stat";
    e.PlayerTopStatEp = e.PlayerApi + "/top_stat";
    e.GetInboxEp = e.Api + "/inbox/get";
    e.InboxReadEp = e.Api + "/inbox/mark_as_read";
    e.TeamCoopEventEp = e.Api + "/team_coop_event";
    e.TeamCoopEventIncrementEp = e.TeamCoopEventEp + "/increment";
    e.TeamCoopEventSetClaimedEp = e.TeamCoopEventEp + "/set_claimed";
    e.TeamCoopEventCheckRewardsEp = e.TeamCoopEventEp + "/check_rewards";
    e.TeamWarEp = e.Api + "/team_war";
    e.TeamWarStateEp = e.TeamWarEp + "/state";
    e.TeamWarRankingEp = e.TeamWarEp + "/ranking";
    e.TeamWarPhaseRankingEp = e.TeamWarEp + "/phase_ranking";
    e.TeamWarAddScoreEp = e.TeamWarEp + "/add_score";
    e.ReportURL = liveOpsHost + "/social";
    return e;
}

namespace {

// A static inside the function is created on first call, so the table can be asked for even while
// other globals are still being initialised.
std::optional<SocialEndpoints>& Production() {
    static std::optional<SocialEndpoints> table;
    return table;
}

std::optional<SocialEndpoints>& Development() {
    static std::optional<SocialEndpoints> table;
    return table;
}

}  // namespace

const SocialEndpoints& SocialConst::Get() {
    auto& table = Production();
    // Settings are read only while the table is empty; a root changed afterwards has no effect
    // until the table is reset.
    if (!table) {
        const TarvelonSettings& s = TarvelonSettings::Get();
        table = SocialEndpoints::Build(s.socialRoot, s.chatRoot, s.liveOpsRoot);
    }
    return *table;
}

// Ends the life of the table, so references handed out by an earlier Get must not be used after
// this. The development table is untouched.
void SocialConst::ResetForTests() {
    Production().reset();
}

const SocialEndpoints& SocialConstDev::Get() {
    auto& table = Development();
    if (!table) {
        const TarvelonSettings& s = TarvelonSettings::Get();
        // Takes the dev roots, but the paths after them match production's exactly.
        table = SocialEndpoints::Build(s.devSocialRoot, s.devChatRoot, s.devLiveOpsRoot);
    }
    return *table;
}

void SocialConstDev::ResetForTests() {
    Development().reset();
}
