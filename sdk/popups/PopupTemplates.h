#pragma once

// The SDK's popup templates among the application's resources: one builder
// per template path (PopupPaths) for the notices (loading, error, network
// offline, alert, collectibles), the compliance popups and the settings
// views. Laid out in the host's reference resolution (1170 x 2532), each
// centred on the canvas.
void RegisterPopupTemplates();

// Forgets the popup host, the popup switch, the style cache and the
// corrected labels. For tests.
void ResetPopupStaticsForTests();
