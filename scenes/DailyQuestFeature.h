#pragma once

namespace scenes {

struct GameplayScene;

// The daily quests: the quest manager with the pool of
// assets/settings/DailyQuests.json, the HUD quest button with its badge, the
// quest panel with its rows and the completed panel (both over the button).
void BuildDailyQuests(GameplayScene& scene);

}  // namespace scenes
