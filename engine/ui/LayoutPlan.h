#pragma once

#include "engine/runtime/Ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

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
class LayoutPlan {
public:
    LayoutPlan();
    ~LayoutPlan();

    /// Lays out `root` and everything below it now, as ForceRebuildLayoutImmediate does.
    void Run(RectTransform& root);

    /// How many times the order was found (tests check that a static frame reuses it).
    int buildCount() const { return builds; }

private:
    // The engine's own layout elements are reached from the component without a cast.
    enum class Kind { Other, Image, Text };
    struct Step {
        Ref<Component> component;
        bool behaviour = false; // counts only while active and enabled
        Kind kind = Kind::Other;
    };
    static ILayoutElement* ElementOf(Component& c, Kind kind);

    void Build(RectTransform& root);
    void AddElements(const GameObject& go);
    void AddControllers(const GameObject& go);

    ObjectHandle rootHandle;
    std::uint64_t version = 0;
    bool built = false;
    int builds = 0;
    int running = 0;
    std::vector<Step> elements;    // bottom-up
    std::vector<Step> controllers; // top-down
    // Scratch of one run: each step with its interface, looked up at the start of the run.
    std::vector<std::pair<const Step*, ILayoutElement*>> elementsNow;
    std::vector<std::pair<const Step*, ILayoutController*>> controllersNow;
};

} // namespace engine
