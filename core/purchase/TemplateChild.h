#pragma once

#include <string_view>
#include <type_traits>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

// A copy of a template keeps the references its template held, which name the
// template's own children, not the copy's. A component on a template calls
// this in Awake for each such reference: one that names something inside a
// template is bound to the child at `path` below `root` (none when the copy
// has no such child); any other reference is kept.
template <class T>
void BindTemplateChild(engine::Ref<T>& ref, engine::Transform* root, std::string_view path) {
    if (T* current = ref.Get()) {
        const engine::GameObject* object = nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>)
            object = current;
        else
            object = current->gameObject;
        if (!object->IsTemplate()) return;
    }
    engine::Transform* child = root->Find(path);
    if (!child) {
        ref.Reset();
        return;
    }
    if constexpr (std::is_same_v<T, engine::GameObject>)
        ref = child->gameObject;
    else
        ref = child->gameObject->template GetComponent<T>();
}
