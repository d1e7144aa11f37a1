#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

// Sits on a rich-text label and hands the id of a tapped link to its
// callback; taps beside every link, and links without an id, are ignored.
class RichTextLinkClickHandler : public engine::Component, public engine::IPointerClickHandler {
public:
    using LinkCallback = std::function<void(const std::string& linkId)>;

    engine::Ref<engine::Text> text;
    // Maps the pointer for world-space labels; may be absent.
    engine::Ref<engine::Camera> uiCamera;
    LinkCallback OnLinkClicked;

    void Initialize(engine::Text* targetText, engine::Camera* camera, LinkCallback onLinkClicked);
    void OnPointerClick(const engine::PointerEventData& data) override;

    // The id of the link of `label` under the screen point; none when there is
    // no label, no link there or the link has no id.
    static std::optional<std::string> LinkIdAt(const engine::Text* label, engine::Vector2 screen,
                                               const engine::Camera* camera);
    // The popups' two ways of catching link taps on a label. The handler way
    // removes any event trigger first; the trigger way clears the trigger's
    // entries and adds one pointer-click entry. Nothing without a label.
    static RichTextLinkClickHandler* AttachHandler(engine::Text* label, LinkCallback onLinkClicked);
    static void AttachEventTrigger(engine::Text* label, LinkCallback onLinkClicked);
};
