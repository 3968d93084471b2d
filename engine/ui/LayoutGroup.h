#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class RectTransform;

/// Something that tells layout how big it wants to be. Values below 0 mean "no opinion".
/// Layout asks the horizontal values after `CalculateLayoutInputHorizontal` and the vertical
/// ones after `CalculateLayoutInputVertical`, children before parents, widths before heights
/// (so a text's preferred height can depend on its width).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    /// Among the elements of one object only those of the highest priority count.
    virtual int layoutPriority() const { return 0; }
};

/// Something that sets sizes and positions: called parents before children, widths first.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

/// Drives its children (layout groups).
class ILayoutGroup : public ILayoutController {};
/// Drives its own rectangle (fitters); runs before the groups of the same object.
class ILayoutSelfController : public ILayoutController {};

/// Asks the parent's layout group to leave this object alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

/// Padding of a layout group, in canvas units.
struct RectOffset {
    ENGINE_STRUCT(RectOffset)
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

/// Overrides the layout sizes of its object (values below 0 are unset), or takes it out of its
/// parent's layout with `ignoreLayout`.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
    ENGINE_OBJECT(LayoutElement, Behaviour)

public:
    LayoutElement() = default;

    bool ignoreLayout() const override { return ignore; }
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return sizes[0]; }
    void SetMinWidth(float value) { Set(0, value); }
    float preferredWidth() const override { return sizes[1]; }
    void SetPreferredWidth(float value) { Set(1, value); }
    float flexibleWidth() const override { return sizes[2]; }
    void SetFlexibleWidth(float value) { Set(2, value); }
    float minHeight() const override { return sizes[3]; }
    void SetMinHeight(float value) { Set(3, value); }
    float preferredHeight() const override { return sizes[4]; }
    void SetPreferredHeight(float value) { Set(4, value); }
    float flexibleHeight() const override { return sizes[5]; }
    void SetFlexibleHeight(float value) { Set(5, value); }
    int layoutPriority() const override { return priority; }
    void SetLayoutPriority(int value);

private:
    void Set(int index, float value);

    bool ignore = false;
    float sizes[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}; // min, preferred, flexible: width, then height
    int priority = 1;
};

/// Base of the layout groups: arranges the active children (with a RectTransform, not ignoring
/// layout) inside its rectangle less `padding`, aligned by `childAlignment`, and reports the
/// size the arrangement needs as its own layout sizes. Children it places get their anchors
/// set to the top-left corner.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
    ENGINE_OBJECT(LayoutGroup, Behaviour)

public:
    LayoutGroup() = default;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin[0]; }
    float preferredWidth() const override { return totalPreferred[0]; }
    float flexibleWidth() const override { return totalFlexible[0]; }
    float minHeight() const override { return totalMin[1]; }
    float preferredHeight() const override { return totalPreferred[1]; }
    float flexibleHeight() const override { return totalFlexible[1]; }

protected:
    RectTransform& rectTransform() const;
    /// The children taking part, gathered by CalculateLayoutInputHorizontal. Valid during a rebuild.
    const std::vector<RectTransform*>& rectChildren() const { return children; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    /// Where the children start along `axis` for content of this size (padding excluded).
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    /// Places a child along one axis: `pos` from the top-left inner corner; `size` < 0 keeps its size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1.0f);

    float totalMin[2] = {0.0f, 0.0f};
    float totalPreferred[2] = {0.0f, 0.0f};
    float totalFlexible[2] = {0.0f, 0.0f};

private:
    std::vector<RectTransform*> children;
};

/// A row or column of children with `spacing` between them. With `childControlWidth/Height`
/// the group sets the children's sizes from their layout sizes (minimum, preferred, then the
/// flexible share of what is left); `childForceExpand` gives every child a flexible share.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

public:
    HorizontalOrVerticalLayoutGroup() = default;

    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

/// Children side by side, left to right in sibling order.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    HorizontalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

/// Children stacked top to bottom in sibling order.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    VerticalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

inline constexpr EnumName<GridCorner> kGridCornerNames[] = {{GridCorner::UpperLeft, "UpperLeft"},
                                                            {GridCorner::UpperRight, "UpperRight"},
                                                            {GridCorner::LowerLeft, "LowerLeft"},
                                                            {GridCorner::LowerRight, "LowerRight"}};
inline constexpr EnumTable<GridCorner> kGridCornerTable{"Corner", kGridCornerNames};
constexpr const EnumTable<GridCorner>& EnumTableOf(GridCorner) { return kGridCornerTable; }
inline constexpr EnumName<GridAxis> kGridAxisNames[] = {{GridAxis::Horizontal, "Horizontal"},
                                                        {GridAxis::Vertical, "Vertical"}};
inline constexpr EnumTable<GridAxis> kGridAxisTable{"Axis", kGridAxisNames};
constexpr const EnumTable<GridAxis>& EnumTableOf(GridAxis) { return kGridAxisTable; }
inline constexpr EnumName<GridConstraint> kGridConstraintNames[] = {
    {GridConstraint::Flexible, "Flexible"},
    {GridConstraint::FixedColumnCount, "FixedColumnCount"},
    {GridConstraint::FixedRowCount, "FixedRowCount"}};
inline constexpr EnumTable<GridConstraint> kGridConstraintTable{"Constraint", kGridConstraintNames};
constexpr const EnumTable<GridConstraint>& EnumTableOf(GridConstraint) { return kGridConstraintTable; }

/// Children in cells of `cellSize` with `spacing`, filling rows (startAxis Horizontal) or
/// columns from `startCorner`; as many per row as fit, or a fixed count by `constraint`.
/// Children always take the cell size.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(GridLayoutGroup, LayoutGroup)

public:
    GridLayoutGroup() = default;

    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
};

/// The layout sizes of an object as layout groups see them: the largest value of the enabled
/// layout elements of the highest priority on it (`Get…` returns 0 when none has an opinion;
/// the preferred size is never below the minimum).
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    /// True when an enabled ILayoutIgnorer on the object ignores layout.
    static bool IgnoresLayout(const GameObject& go);
};

/// Runs layout. The render pass lays out every canvas each frame before drawing; the game calls
/// `ForceRebuildLayoutImmediate` to read the result inside the same frame.
class LayoutRebuilder {
public:
    /// Lays out `rect` and everything below it now: sizes bottom-up and then placement top-down,
    /// widths first, then heights.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    /// Tells the frame's layout pass that a layout size may have changed (a text, a sprite, a
    /// LayoutElement value): the engine's graphics and LayoutElement call it from their setters.
    static void MarkLayoutInputsChanged();
    /// Moves on with every MarkLayoutInputsChanged.
    static std::uint64_t LayoutInputsVersion();
};

} // namespace engine
