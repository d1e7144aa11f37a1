#include "presentation/ui/CravelinUIButtonReloadLevel.h"

#include "core/LevelManager.h"
#include "platform/MainThread.h"

void CravelinUIButtonReloadLevel::Start() {
    // As the next-level button: the reload waits for the frame loop.
    if (button)
        button->onClick.AddListener(
            this, [] { engine::MainThread::Post([] { LevelManager::ReloadScene(); }); });
}
