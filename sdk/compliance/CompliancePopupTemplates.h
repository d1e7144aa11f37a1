#pragma once

// The templates of the compliance popups (terms, video-privacy notice, US
// privacy, EU ad consent, blocked, force update, data-request answer) among
// the application's resources. The age-block popup has no template: this
// build never shows it.
void RegisterCompliancePopupTemplates();
