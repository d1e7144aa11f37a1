/*
 * Copies the play count and the sound switch from the scene into the summary, looking up each
 * component separately so that one can be absent without losing the other.
 */
#include "app/AudioSummary.h"

#include "platform/GameObject.h"
#include "presentation/audio/SettingsPanelManager.h"
#include "presentation/audio/SoundManager.h"

namespace app {

void AddAudioSummaryFields(nlohmann::ordered_json& summary) {
    if (const SoundManager* sound = engine::FindObjectOfType<SoundManager>(true))
        summary["soundsPlayed"] = sound->PlayCount();
    if (const SettingsPanelManager* settings = engine::FindObjectOfType<SettingsPanelManager>(true))
        summary["soundOn"] = settings->isSoundOn;
}

}  // namespace app
