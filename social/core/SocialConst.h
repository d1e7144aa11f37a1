#pragma once

#include <string>

// Every address of the social backend in one environment. The hosts come from
// the SDK settings; the paths are the same in both environments. Values that
// hold "{socialId}" or "{id}" are filled in by the caller.
struct SocialEndpoints {
    std::string Api;
    std::string PlayerApi;
    std::string PlayerEp;
    std::string PlayerUp;
    std::string GetPlayerWithSocialIDEp;
    std::string LeaderboardEp;
    std::string PlayerScoreEp;
    std::string BoardEp;
    std::string EventGroupEp;
    std::string UserEp;
    std::string TournamentEp;
    std::string TournamentsAll;
    std::string TournamentsMine;
    std::string TournamentsResult;
    std::string TournamentAddScoreEp;
    std::string TournamentAddScoresEp;
    std::string TournamentInit;
    std::string TournamentGetBoardEp;
    std::string TournamentJoinEp;
    std::string TournamentClaimEp;
    std::string TournamentRefreshEp;
    std::string TournamentGetStatesEp;
    std::string TournamentAddMatchEp;
    std::string TournamentListMatchesEp;
    std::string HonorWallEp;
    std::string HonorWallGrantEp;
    // The bare proxy host, fetched by unsigned GETs.
    std::string HealthCheckEp;
    std::string TeamEp;
    std::string GetTeamsEp;
    std::string SearchTeamsEp;
    std::string GetTeamDetailEp;
    std::string JoinTeamEp;
    std::string CreateTeamEp;
    std::string UpdateTeamEp;
    std::string LeaveTeamEp;
    std::string PromoteTeamMemberEp;
    std::string DemoteTeamMemberEp;
    std::string KickTeamMemberEp;
    std::string AcceptJoinEp;
    std::string RejectJoinEp;
    std::string JoinRequestsEp;
    std::string PlayerJoinRequestsEp;
    // A websocket address.
    std::string ChatEp;
    std::string IncrementStatEp;
    std::string UpdateTeamStatEp;
    std::string UpdatePlayerStatEp;
    std::string TeamTopStatEp;
    std::string PlayerTopStatEp;
    std::string GetInboxEp;
    std::string InboxReadEp;
    std::string TeamCoopEventEp;
    std::string TeamCoopEventIncrementEp;
    std::string TeamCoopEventSetClaimedEp;
    std::string TeamCoopEventCheckRewardsEp;
    std::string TeamWarEp;
    std::string TeamWarStateEp;
    std::string TeamWarRankingEp;
    std::string TeamWarPhaseRankingEp;
    std::string TeamWarAddScoreEp;
    std::string ReportURL;

    // `socialHost`, `chatHost` and `liveOpsHost` with their schemes, no trailing "/".
    static SocialEndpoints Build(const std::string& socialHost, const std::string& chatHost,
                                 const std::string& liveOpsHost);
};

// The production table, computed from the SDK settings on first use.
class SocialConst {
public:
    static const SocialEndpoints& Get();
    // Recomputed on the next Get. For tests.
    static void ResetForTests();
};

// The development table, computed from the SDK settings on first use.
class SocialConstDev {
public:
    static const SocialEndpoints& Get();
    static void ResetForTests();
};
