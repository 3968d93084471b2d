#include "engine/ui/LayoutPlan.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/InterfaceCast.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <type_traits>
#include <typeinfo>

namespace engine {

namespace {

// Images, Texts and LayoutElements compute their sizes when they are read: their layout-input
// calls are the interface's own, which do nothing, so the order leaves out components of exactly
// these types (a subclass may override the calls and stays in).
template <class T>
constexpr bool kKeepsDefaultInput =
    std::is_same_v<decltype(&T::CalculateLayoutInputHorizontal), void (ILayoutElement::*)()>&&
        std::is_same_v<decltype(&T::CalculateLayoutInputVertical), void (ILayoutElement::*)()>;
static_assert(kKeepsDefaultInput<Image> && kKeepsDefaultInput<Text> && kKeepsDefaultInput<LayoutElement>,
              "a layout element that computes its input must stay in the layout order");

bool InputDoesNothing(const Component& c) {
    const std::type_info& type = typeid(c);
    return type == typeid(Image) || type == typeid(Text) || type == typeid(LayoutElement);
}

// Enabled Behaviours only; other components always count.
bool Counts(const Component& c, bool behaviour) {
    if (behaviour)
        return static_cast<const Behaviour&>(c).isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

} // namespace

LayoutPlan::LayoutPlan() = default;
LayoutPlan::~LayoutPlan() = default;

void LayoutPlan::AddElements(const GameObject& go) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        AddElements(go.GetChild(i));
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (c.IsDestroyed() || !dynamic_cast<ILayoutElement*>(&c) || InputDoesNothing(c))
            continue;
        const Kind kind = dynamic_cast<Image*>(&c) ? Kind::Image : dynamic_cast<Text*>(&c) ? Kind::Text : Kind::Other;
        elements.push_back({Ref<Component>(c), dynamic_cast<Behaviour*>(&c) != nullptr, kind});
    }
}

void LayoutPlan::AddControllers(const GameObject& go) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    for (const bool selfControllers : {true, false})
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
            Component& c = go.GetComponentAt(i);
            if (c.IsDestroyed() || !dynamic_cast<ILayoutController*>(&c))
                continue;
            if ((dynamic_cast<ILayoutSelfController*>(&c) != nullptr) != selfControllers)
                continue;
            controllers.push_back({Ref<Component>(c), dynamic_cast<Behaviour*>(&c) != nullptr, Kind::Other});
        }
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        AddControllers(go.GetChild(i));
}

ILayoutElement* LayoutPlan::ElementOf(Component& c, Kind kind) {
    // The kind was found when the step was made, and the component read live through its Ref
    // is that same object.
    switch (kind) {
    case Kind::Image:
        return static_cast<Image*>(&c);
    case Kind::Text:
        return static_cast<Text*>(&c);
    case Kind::Other:
        break;
    }
    return InterfaceCast<ILayoutElement>(&c);
}

void LayoutPlan::Build(RectTransform& root) {
    elements.clear();
    controllers.clear();
    AddElements(root.gameObject());
    AddControllers(root.gameObject());
    rootHandle = root.GetHandle();
    version = root.gameObject().TreeVersion();
    built = true;
    ++builds;
}

void LayoutPlan::Run(RectTransform& root) {
    GameObject& go = root.gameObject();
    if (!go.activeInHierarchy())
        return;
    root.SyncTree();
    if (running > 0) {
        // A layout callback laid this tree out again: use the rules directly, leaving the
        // steps of the outer run as they are.
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        return;
    }
    if (!built || !(rootHandle == root.GetHandle()) || version != go.TreeVersion())
        Build(root);
    ++running;
    // The scratch pointers serve this run only: they are dropped when it ends.
    struct Done {
        LayoutPlan& plan;
        ~Done() {
            --plan.running;
            plan.elementsNow.clear();
            plan.controllersNow.clear();
        }
    } done{*this};

    // The interfaces are looked up once per run; a component destroyed by an earlier step reads
    // null from then on and is skipped.
    elementsNow.clear();
    for (const Step& s : elements)
        if (Component* c = s.component.Get())
            elementsNow.push_back({&s, ElementOf(*c, s.kind)});
    controllersNow.clear();
    for (const Step& s : controllers)
        if (Component* c = s.component.Get())
            controllersNow.push_back({&s, InterfaceCast<ILayoutController>(c)});
    for (int axis = 0; axis < 2; ++axis) {
        for (const auto& [s, e] : elementsNow) {
            Component* c = s->component.Get();
            if (!c || !Counts(*c, s->behaviour))
                continue;
            Lifecycle::Guard(*c, axis == 0 ? "CalculateLayoutInputHorizontal" : "CalculateLayoutInputVertical",
                             [e = e, axis] {
                                 if (axis == 0)
                                     e->CalculateLayoutInputHorizontal();
                                 else
                                     e->CalculateLayoutInputVertical();
                             });
        }
        for (const auto& [s, controller] : controllersNow) {
            Component* c = s->component.Get();
            if (!c || !Counts(*c, s->behaviour))
                continue;
            Lifecycle::Guard(*c, axis == 0 ? "SetLayoutHorizontal" : "SetLayoutVertical",
                             [controller = controller, axis] {
                                 if (axis == 0)
                                     controller->SetLayoutHorizontal();
                                 else
                                     controller->SetLayoutVertical();
                             });
        }
    }
}

} // namespace engine
