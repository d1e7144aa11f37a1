#include "rewards/WheelOfFortuneManager.h"

#include <string>

#include "platform/SaveFile.h"

namespace {

constexpr const char* kRowKey = "WheelOfFortuneRow";

}  // namespace

void WheelOfFortuneManager::ClickWithAdSpinButton() {
    engine::SaveFile save;
    const int row = save.Load(std::string(kRowKey), 0);
    save.Save(kRowKey, row < 0 ? 1 : row + 1);
}
