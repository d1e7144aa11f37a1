#include "presentation/ui/CravelinUIButtonReloadLevel.h"

#include "core/LevelManager.h"

void CravelinUIButtonReloadLevel::Start() {
    if (button) button->onClick.AddListener(this, [] { LevelManager::ReloadScene(); });
}
