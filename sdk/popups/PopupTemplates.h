#pragma once

// The SDK's popup templates among the application's resources: one builder
// per template path (PopupPaths) for the popups that exist so far (loading,
// error, network offline, alert, collectibles). Laid out in the host's
// reference resolution (1170 x 2532), each centred on the canvas.
void RegisterPopupTemplates();

namespace engine {
class GameObject;
}

// Points a fresh copy's popup fields at the copy's own widgets. The engine's
// Instantiate does not remap references inside a copied tree yet; once it
// does, this goes. Does nothing for copies of other templates.
void BindPopupCopy(engine::GameObject& copy);

// Forgets the popup host, the popup switch, the style cache and the
// corrected labels. For tests.
void ResetPopupStaticsForTests();
