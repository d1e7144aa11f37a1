#include "presentation/ui/CravelinUIButtonNextLevel.h"

#include "core/LevelManager.h"

void CravelinUIButtonNextLevel::Start() {
    if (button) button->onClick.AddListener(this, [] { LevelManager::LoadNextScene(); });
}
