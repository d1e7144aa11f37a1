/*
 * Turns a tap on a rich-text label into a call with the tapped link's id. Two routes lead there:
 * the component itself, which receives pointer clicks, and an event trigger entry on the label's
 * object. Both use LinkIdAt to map the screen point to an id, and both attach functions replace
 * what an earlier call of the same kind set up.
 */
#include "sdk/popups/RichTextLinkClickHandler.h"

#include "platform/GameObject.h"
#include "platform/ui/EventTrigger.h"

void RichTextLinkClickHandler::Initialize(engine::Text* targetText, engine::Camera* camera,
                                          LinkCallback onLinkClicked) {
    text = targetText;
    uiCamera = camera;
    OnLinkClicked = std::move(onLinkClicked);
}

void RichTextLinkClickHandler::OnPointerClick(const engine::PointerEventData& data) {
    const std::optional<std::string> id = LinkIdAt(text.Get(), data.position, uiCamera.Get());
    // The callback is tested too, because calling an empty std::function throws.
    if (id && OnLinkClicked) OnLinkClicked(*id);
}

std::optional<std::string> RichTextLinkClickHandler::LinkIdAt(const engine::Text* label,
                                                              engine::Vector2 screen,
                                                              const engine::Camera* camera) {
    if (!label) return std::nullopt;
    const int index = label->FindIntersectingLink(screen, camera);
    if (index < 0) return std::nullopt;
    const std::vector<engine::TextLink> links = label->Links();
    // The index comes from a separate call, so it is checked against the list before use.
    if (index >= int(links.size()) || links[index].id.empty()) return std::nullopt;
    return links[index].id;
}

RichTextLinkClickHandler* RichTextLinkClickHandler::AttachHandler(engine::Text* label,
                                                                  LinkCallback onLinkClicked) {
    if (!label) return nullptr;
    engine::GameObject* go = label->gameObject;
    // Without this, a label set up earlier by AttachEventTrigger would report the same tap through
    // both routes.
    for (engine::EventTrigger* trigger : go->GetComponents<engine::EventTrigger>())
        engine::Destroy(trigger);
    auto* handler = go->GetComponent<RichTextLinkClickHandler>();
    // An existing handler is reused, so attaching again swaps the callback instead of adding a
    // second one.
    if (!handler) handler = go->AddComponent<RichTextLinkClickHandler>();
    handler->Initialize(label, nullptr, std::move(onLinkClicked));
    return handler;
}

void RichTextLinkClickHandler::AttachEventTrigger(engine::Text* label, LinkCallback onLinkClicked) {
    if (!label) return;
    auto* trigger = label->gameObject->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = label->gameObject->AddComponent<engine::EventTrigger>();
    // Drops the trigger's entries of other event types as well, not just earlier clicks.
    trigger->triggers.clear();
    engine::EventTrigger::Entry& entry = trigger->triggers.emplace_back();
    entry.eventID = engine::EventTrigger::EventTriggerType::PointerClick;
    // The callback holds a Ref instead of the bare pointer, and LinkIdAt answers none when it
    // yields null.
    engine::Ref<engine::Text> target(label);
    entry.callback.AddListener(label, [target, onLinkClicked = std::move(onLinkClicked)](
                                          const engine::PointerEventData& data) {
        const std::optional<std::string> id = LinkIdAt(target.Get(), data.position, nullptr);
        if (id && onLinkClicked) onLinkClicked(*id);
    });
}
