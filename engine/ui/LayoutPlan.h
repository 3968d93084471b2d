#pragma once

#include "engine/runtime/Ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Canvas;
class Component;
class GameObject;
class ILayoutController;
class ILayoutElement;
class RectTransform;

/// The layout pass of one tree, kept between frames: which components take part in it and in
/// what order (layout elements bottom-up, then controllers top-down, self controllers before
/// groups on each object), so a frame calls them without searching every object for them.
/// The same rules as `LayoutRebuilder::ForceRebuildLayoutImmediate`, which finds them anew on
/// every call; the order is found again when the tree's version moves on
/// (`GameObject::TreeVersion`), and whether each component counts (enabled and active) is
/// checked as it runs.
///
/// A run that changed nothing is not repeated while nothing it reads changes: the tree's
/// version (children, activation, enabled components), any rectangle's shape, any transform,
/// the layout sizes of texts, images and LayoutElements (`LayoutRebuilder::LayoutInputsVersion`),
/// the sprite catalogue, the canvas scale and the settings of the groups and fitters, compared
/// field by field. A tree with layout components of other types (a game's own element, group
/// or ignorer) is laid out in every frame, as its inputs are unknown.
class LayoutPlan {
public:
    LayoutPlan();
    ~LayoutPlan();

    /// Lays out `root` and everything below it now, as ForceRebuildLayoutImmediate does.
    void Run(RectTransform& root);

    /// How many times the order was found (tests check that a static frame reuses it).
    int buildCount() const { return builds; }
    /// How many runs laid the tree out (a run skipped because nothing changed does not count).
    int layoutCount() const { return layouts; }

private:
    // The engine's own layout elements are reached from the component without a cast.
    enum class Kind { Other, Image, Text };
    struct Step {
        Ref<Component> component;
        bool behaviour = false; // counts only while active and enabled
        Kind kind = Kind::Other;
    };
    static ILayoutElement* ElementOf(Component& c, Kind kind);

    // What a run reads beside the settings: while these and the settings read the same as
    // after a run that changed nothing, another run changes nothing either.
    struct Inputs {
        std::uint64_t tree = 0, shapes = 0, moves = 0, sizes = 0;
        unsigned sprites = 0;
        float scale = 0.0f;
        bool operator==(const Inputs&) const = default;
    };
    Inputs InputsNow(const RectTransform& root) const;
    // The settings of the groups and fitters and the canvases' pixels per unit, in order.
    void ReadSettings(std::vector<float>& out) const;

    void Build(RectTransform& root);
    void AddElements(const GameObject& go);
    void AddControllers(const GameObject& go);
    void AddCanvases(const GameObject& go);
    // Notes a component whose layout inputs the plan cannot watch.
    void CheckKnown(const Component& c);

    ObjectHandle rootHandle;
    std::uint64_t version = 0;
    bool built = false;
    int builds = 0;
    int layouts = 0;
    int running = 0;
    bool watchable = true; // every layout component is one whose inputs the plan watches
    bool settled = false;  // the last run changed nothing: `settledInputs` and `settings` hold
    Inputs settledInputs;
    std::vector<float> settings;
    std::vector<float> settingsNow;    // scratch
    std::vector<Ref<Canvas>> canvases; // the tree's canvases, for their pixels per unit
    std::vector<Step> elements;        // bottom-up
    std::vector<Step> controllers;     // top-down
    // Scratch of one run: each step with its interface, looked up at the start of the run.
    std::vector<std::pair<const Step*, ILayoutElement*>> elementsNow;
    std::vector<std::pair<const Step*, ILayoutController*>> controllersNow;
};

} // namespace engine
