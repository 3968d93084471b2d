/*
 * Turns click calls authored in data into listeners of onClick and raises that event on a left
 * click. Awake settles once which component each PersistentCall reaches and adds a persistent
 * listener for it, so later edits to onClickCalls change nothing. A pointer click goes through
 * OnPointerClick to Press, which checks the button's state before raising.
 */
#include "engine/ui/Button.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

namespace engine {

ENGINE_STRUCT_REGISTER(PersistentCall) {
    type.Field("target", &PersistentCall::target).Field("method", &PersistentCall::method);
}

ENGINE_REGISTER(Button) { type.Field("onClickCalls", &Button::onClickCalls); }

namespace {

// The component that has `method`: the target itself, else another one on its object.
Component* MethodOwner(Component& target, const std::string& method) {
    if (target.GetType().FindMethod(method))
        return &target;
    // Components are tried in index order, so when two of them have the method, the lower index
    // wins.
    GameObject& go = target.gameObject();
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (!c.IsDestroyed() && c.GetType().FindMethod(method))
            return &c;
    }
    return nullptr;
}

} // namespace

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return false;
    onClick.Raise();
    return true;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    Press();
}

void Button::Awake() {
    for (const PersistentCall& call : onClickCalls) {
        Component* target = call.target.Get();
        Component* callee = target ? MethodOwner(*target, call.method) : nullptr;
        // Both a null target and an unknown method end here, and the remaining calls are still
        // wired.
        if (!callee) {
            Log::Error("Button '" + gameObject().GetName() + "': the click call '" + call.method + "' has " +
                       (target ? "no such method on '" + target->gameObject().GetName() + "'" : "no target") +
                       "; it is skipped.");
            continue;
        }
        // The listener captures copies, not `call`, because it outlives this loop and the vector's
        // elements may move or change.
        const Ref<Component> ref(callee);
        const std::string method = call.method;
        onClick.AddPersistent(Ref<Object>(callee), [ref, method] {
            Component* c = ref.Get();
            if (!c)
                return;
            if (const TypeInfo::Method* m = c->GetType().FindMethod(method))
                (*m)(*c);
        });
    }
}

} // namespace engine
