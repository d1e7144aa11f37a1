/*
 * Destroys its object at start if the save already holds the shown flag, and otherwise sets that
 * flag.
 */
#include "presentation/ui/DragGestures.h"

#include "platform/GameObject.h"
#include "platform/SaveFile.h"

void DragGestures::Start() {
    engine::SaveFile save;
    if (save.Load<bool>(ShownKey, false)) {
        engine::Destroy(gameObject);
        return;
    }
    save.Save(ShownKey, true);
}
