#include "presentation/ui/CravelinUIButtonNextLevel.h"

#include "core/LevelManager.h"
#include "platform/MainThread.h"

void CravelinUIButtonNextLevel::Start() {
    // The load waits for the frame loop: loading inside the click would free
    // this button while its click is still being dispatched.
    if (button)
        button->onClick.AddListener(
            this, [] { engine::MainThread::Post([] { LevelManager::LoadNextScene(); }); });
}
