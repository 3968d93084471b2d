/*
 * Keeps the layout steps of one tree between frames and repeats them while something they read may
 * have changed. `Run` has `Build` walk the tree when the root or its version differs, then
 * compares counters and settings with those of the last run that changed nothing and returns early
 * if they match. Otherwise it calls the elements and then the controllers, for widths first and
 * heights second. The result counts as settled when no step threw and the counters did not move,
 * so layout repeats until it reaches a fixed point. `watchable` turns the early return off for
 * trees holding types whose inputs are not tracked.
 */
#include "engine/ui/LayoutPlan.h"

#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/InterfaceCast.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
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
// Naming an inherited member through T yields a pointer to member of the class that declares it.
// If Image gained its own CalculateLayoutInputVertical, the type would become a pointer into Image
// and the build would stop here, before the override could be silently skipped.
static_assert(kKeepsDefaultInput<Image> && kKeepsDefaultInput<Text> && kKeepsDefaultInput<LayoutElement>,
              "a layout element that computes its input must stay in the layout order");

// typeid on a reference to a polymorphic object gives its dynamic type, so a class derived from
// Text compares unequal to Text and keeps its step.
bool InputDoesNothing(const Component& c) {
    const std::type_info& type = typeid(c);
    return type == typeid(Image) || type == typeid(Text) || type == typeid(LayoutElement);
}

// The groups and fitters whose settings ReadSettings knows (exact types: a subclass may read
// more).
bool SettingsKnown(const Component& c) {
    const std::type_info& type = typeid(c);
    return type == typeid(HorizontalLayoutGroup) || type == typeid(VerticalLayoutGroup) ||
           type == typeid(GridLayoutGroup) || type == typeid(ContentSizeFitter);
}

// Settings of different types go into one float vector so that two readings compare with a single
// ==. A bool picks this overload, since a non-template is preferred on an equal match; enums go to
// the template below.
float F(bool v) { return v ? 1.0f : 0.0f; }
template <class E>
float F(E v) {
    return static_cast<float>(static_cast<int>(v));
}

// Appends the fields one component's layout depends on: 2 values for a fitter, 10 for a row or
// column (5 shared, 5 own), 13 for a grid (5 shared, 8 own). No type tag is stored, because
// readings are compared position by position for the same controller list. A new setting has to be
// appended here too, or changing it alone would not cause another layout.
void AppendSettings(const Component& c, std::vector<float>& out) {
    if (const auto* fitter = dynamic_cast<const ContentSizeFitter*>(&c)) {
        out.insert(out.end(), {F(fitter->horizontalFit), F(fitter->verticalFit)});
        return;
    }
    const auto* group = dynamic_cast<const LayoutGroup*>(&c);
    if (!group)
        return;
    const RectOffset& pad = group->padding;
    out.insert(out.end(), {static_cast<float>(pad.left), static_cast<float>(pad.right), static_cast<float>(pad.top),
                           static_cast<float>(pad.bottom), F(group->childAlignment)});
    if (const auto* line = dynamic_cast<const HorizontalOrVerticalLayoutGroup*>(&c))
        out.insert(out.end(), {line->spacing, F(line->childForceExpandWidth), F(line->childForceExpandHeight),
                               F(line->childControlWidth), F(line->childControlHeight)});
    if (const auto* grid = dynamic_cast<const GridLayoutGroup*>(&c))
        out.insert(out.end(),
                   {F(grid->startCorner), F(grid->startAxis), grid->cellSize.x, grid->cellSize.y, grid->spacing.x,
                    grid->spacing.y, F(grid->constraint), static_cast<float>(grid->constraintCount)});
}

// Enabled Behaviours only; other components always count.
bool Counts(const Component& c, bool behaviour) {
    // The static_cast relies on the flag having been found by dynamic_cast on this same component
    // when its step was made.
    if (behaviour)
        return static_cast<const Behaviour&>(c).isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

} // namespace

LayoutPlan::LayoutPlan() = default;
LayoutPlan::~LayoutPlan() = default;

// Only clears the flag: one unknown component makes the whole tree unwatchable until the next
// `Build` sets it again.
void LayoutPlan::CheckKnown(const Component& c) {
    if (!SettingsKnown(c))
        watchable = false;
}

// Testing activeSelf is enough here, as the walk stops at an inactive object and `Run` has already
// checked that the root is active in the hierarchy.
void LayoutPlan::AddCanvases(const GameObject& go) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (c.IsDestroyed())
            continue;
        if (auto* canvas = dynamic_cast<Canvas*>(&c))
            canvases.emplace_back(canvas);
        // An ignorer other than LayoutElement may change its answer unseen.
        if (dynamic_cast<ILayoutIgnorer*>(&c) && typeid(c) != typeid(LayoutElement))
            watchable = false;
    }
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        AddCanvases(go.GetChild(i));
}

// Recurses before looking at the object's own components, so a parent's step follows those of all
// its descendants and can use their sizes. Disabled components get a step as well; whether they
// count is decided during the run.
void LayoutPlan::AddElements(const GameObject& go) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        AddElements(go.GetChild(i));
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (c.IsDestroyed() || !dynamic_cast<ILayoutElement*>(&c) || InputDoesNothing(c))
            continue;
        CheckKnown(c);
        // Plain Images and Texts were passed over above, so these two kinds mark subclasses of
        // them.
        const Kind kind = dynamic_cast<Image*>(&c) ? Kind::Image : dynamic_cast<Text*>(&c) ? Kind::Text : Kind::Other;
        elements.push_back({Ref<Component>(c), dynamic_cast<Behaviour*>(&c) != nullptr, kind});
    }
}

void LayoutPlan::AddControllers(const GameObject& go) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    // Two passes over the same components put self controllers ahead of groups whatever their
    // order on the object. Children come after both, so they are laid out within a rectangle their
    // parent has already set.
    for (const bool selfControllers : {true, false})
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
            Component& c = go.GetComponentAt(i);
            if (c.IsDestroyed() || !dynamic_cast<ILayoutController*>(&c))
                continue;
            if ((dynamic_cast<ILayoutSelfController*>(&c) != nullptr) != selfControllers)
                continue;
            CheckKnown(c);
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

// A snapshot of change counters: equality means none has moved, without looking at single
// rectangles. The scale comes from a Canvas on the root itself, and is 1 if it has none.
LayoutPlan::Inputs LayoutPlan::InputsNow(const RectTransform& root) const {
    Inputs in;
    in.tree = root.gameObject().TreeVersion();
    in.shapes = RectTransform::ShapeVersion();
    in.moves = Transform::ChangeCount();
    in.sizes = LayoutRebuilder::LayoutInputsVersion();
    in.sprites = SpriteCatalogue::Generation();
    const Canvas* canvas = root.GetComponent<Canvas>();
    in.scale = canvas ? canvas->scaleFactor() : 1.0f;
    return in;
}

// A destroyed controller leaves a single -1 where its 2, 10 or 13 values stood, so the reading
// changes length and no longer matches the stored one.
void LayoutPlan::ReadSettings(std::vector<float>& out) const {
    out.clear();
    for (const Step& s : controllers) {
        const Component* c = s.component.Get();
        if (!c) {
            out.push_back(-1.0f);
            continue;
        }
        AppendSettings(*c, out);
    }
    for (const Ref<Canvas>& ref : canvases)
        out.push_back(ref.IsValid() ? ref.Get()->referencePixelsPerUnit : -1.0f);
}

void LayoutPlan::Build(RectTransform& root) {
    elements.clear();
    controllers.clear();
    canvases.clear();
    // Must be set before the three walks, which can only turn it off.
    watchable = true;
    settled = false;
    AddElements(root.gameObject());
    AddControllers(root.gameObject());
    AddCanvases(root.gameObject());
    rootHandle = root.GetHandle();
    version = root.gameObject().TreeVersion();
    built = true;
    ++builds;
}

void LayoutPlan::Run(RectTransform& root) {
    GameObject& go = root.gameObject();
    if (!go.activeInHierarchy())
        return;
    // Done before the version check and the snapshot, so a counter moved here is not taken for a
    // change made by the steps.
    root.SyncTree();
    if (running > 0) {
        // A layout callback laid this tree out again: use the rules directly, leaving the
        // steps of the outer run as they are.
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        return;
    }
    if (!built || !(rootHandle == root.GetHandle()) || version != go.TreeVersion())
        Build(root);
    const Inputs before = InputsNow(root);
    if (watchable) {
        // Read before the steps run: a setting that a callback changes meanwhile will differ from
        // the stored reading next time and bring another layout.
        ReadSettings(settingsNow);
        if (settled && before == settledInputs && settingsNow == settings)
            return; // the last run changed nothing, and nothing it reads has changed since
    }
    settled = false;
    ++layouts;
    bool complete = true; // no step threw (a throwing step is logged again in the next run)
    ++running;
    // The scratch pointers serve this run only: they are dropped when it ends.
    struct Done {
        // A destructor does the cleanup so that an exception leaving the run cannot keep `running`
        // above 0, which would send later runs down the nested path for good.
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
    // Holds pointers into `elements`, which therefore must not be rebuilt during the run; the
    // `running` check above keeps a nested call from reaching `Build`.
    for (const Step& s : elements)
        if (Component* c = s.component.Get())
            elementsNow.push_back({&s, ElementOf(*c, s.kind)});
    controllersNow.clear();
    for (const Step& s : controllers)
        if (Component* c = s.component.Get())
            controllersNow.push_back({&s, InterfaceCast<ILayoutController>(c)});
    // Heights start after the widths have been placed, so a text's height input sees its final
    // width for this run.
    for (int axis = 0; axis < 2; ++axis) {
        for (const auto& [s, e] : elementsNow) {
            // Fetched again through the Ref before the call, because an earlier step may have
            // destroyed or disabled the component; `e` may be used only while this is not null.
            Component* c = s->component.Get();
            if (!c || !Counts(*c, s->behaviour))
                continue;
            // Set as the last act of the callback, so it stays false if the layout call throws and
            // the run cannot settle.
            bool returned = false;
            Lifecycle::Guard(*c, axis == 0 ? "CalculateLayoutInputHorizontal" : "CalculateLayoutInputVertical",
                             [e = e, axis, &returned] {
                                 if (axis == 0)
                                     e->CalculateLayoutInputHorizontal();
                                 else
                                     e->CalculateLayoutInputVertical();
                                 returned = true;
                             });
            complete = complete && returned;
        }
        for (const auto& [s, controller] : controllersNow) {
            Component* c = s->component.Get();
            if (!c || !Counts(*c, s->behaviour))
                continue;
            bool returned = false;
            Lifecycle::Guard(*c, axis == 0 ? "SetLayoutHorizontal" : "SetLayoutVertical",
                             [controller = controller, axis, &returned] {
                                 if (axis == 0)
                                     controller->SetLayoutHorizontal();
                                 else
                                     controller->SetLayoutVertical();
                                 returned = true;
                             });
            complete = complete && returned;
        }
    }
    // Suppose a first run moves a child: the counters differ from `before`, so nothing is stored.
    // A second run that finds everything in place settles, and a third returns early, leaving
    // `layouts` at 2.
    if (watchable && complete && InputsNow(root) == before) {
        settled = true;
        settledInputs = before;
        // Swapping keeps both buffers allocated; the old values left in `settingsNow` are cleared
        // by the next ReadSettings.
        settings.swap(settingsNow);
    }
}

} // namespace engine
