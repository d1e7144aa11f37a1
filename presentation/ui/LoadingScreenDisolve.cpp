/*
 * Start launches a coroutine that waits CoverSeconds and then hides the panel.
 */
#include "presentation/ui/LoadingScreenDisolve.h"

void LoadingScreenDisolve::Start() {
    StartCoroutine(HideAfterCover());
}

engine::Routine LoadingScreenDisolve::HideAfterCover() {
    co_await engine::WaitForSeconds(CoverSeconds);
    if (loadingPanel) loadingPanel->SetActive(false);
}
