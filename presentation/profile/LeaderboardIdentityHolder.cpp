/*
 * Writes one ranked entry into its row, skipping absent widgets and turning markup off before the
 * name is set.
 */
#include "presentation/profile/LeaderboardIdentityHolder.h"

void LeaderboardIdentityHolder::SetLeaderboardIdentity(const std::string& name, int score,
                                                       const std::string& flag) {
    if (nameText) {
        nameText->richText = false;
        nameText->text = name;
    }
    if (scoreText) scoreText->text = std::to_string(score);
    if (flagImage) flagImage->sprite = flag;
}
