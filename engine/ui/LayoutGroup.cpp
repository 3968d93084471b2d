/*
 * Measures and places UI children in rows, columns or grids. A rebuild handles the horizontal axis
 * completely before the vertical one; for each axis, CalcPass gathers sizes from the leaves up and
 * SetPass hands out rectangles from the root down. Groups read their children's wishes through
 * LayoutUtility, keep the totals per axis and use them again when placing. The child list is
 * gathered in the horizontal calculation and shared by the later steps, so that calculation has to
 * come first. LayoutElement setters also advance a global version number that tells others that
 * layout inputs changed.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/InterfaceCast.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

ENGINE_STRUCT_REGISTER(RectOffset) {
    type.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

ENGINE_REGISTER(LayoutElement) {
    // These go through setters, so a changed value also advances the layout inputs version.
    type.Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
}

ENGINE_REGISTER(LayoutGroup) {
    type.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

ENGINE_REGISTER(HorizontalOrVerticalLayoutGroup) {
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

ENGINE_REGISTER(HorizontalLayoutGroup) {}
ENGINE_REGISTER(VerticalLayoutGroup) {}

ENGINE_REGISTER(GridLayoutGroup) {
    type.Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {

// Enabled Behaviours only; other components always count.
bool Counts(const Component& c) {
    // Used for elements, controllers and ignorers alike, so disabling a component takes it out of
    // measuring, placing and ignoring at once.
    if (c.IsDestroyed())
        return false;
    if (const auto* b = InterfaceCast<const Behaviour>(&c))
        return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

// Picks one value from the layout elements on an object: the highest priority wins, and among
// equals the larger value. A negative value means no opinion and is skipped before `best` moves,
// so it cannot hide a lower priority. With 200 at priority 0, a priority 1 element giving -1
// leaves 200, while one giving 120 replaces it. With no opinion at all the fallback is returned.
template <class Fn>
float LayoutProperty(const RectTransform& rect, Fn property, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    const GameObject& go = rect.gameObject();
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        const Component& c = go.GetComponentAt(i);
        const auto* e = InterfaceCast<const ILayoutElement>(&c);
        if (!e || !Counts(c))
            continue;
        const int priority = e->layoutPriority();
        if (priority < best)
            continue;
        const float v = property(*e);
        if (v < 0.0f)
            continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

int ToInt(std::size_t n) { return static_cast<int>(n); }

// Children are measured before their parent's own components, because a group's totals are built
// from its children's results. An inactive or destroyed object drops out with its whole subtree.
void CalcPass(GameObject& go, int axis) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        CalcPass(go.GetChild(i), axis);
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        auto* e = InterfaceCast<ILayoutElement>(&c);
        if (!e || !Counts(c))
            continue;
        Lifecycle::Guard(c, axis == 0 ? "CalculateLayoutInputHorizontal" : "CalculateLayoutInputVertical", [e, axis] {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        });
    }
}

void RunControllers(GameObject& go, int axis, bool selfControllers) {
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        auto* controller = InterfaceCast<ILayoutController>(&c);
        if (!controller || !Counts(c))
            continue;
        // Runs just one of the two kinds per call: self controllers when `selfControllers` is
        // true, the other controllers when it is false.
        if ((InterfaceCast<ILayoutSelfController>(&c) != nullptr) != selfControllers)
            continue;
        Lifecycle::Guard(c, axis == 0 ? "SetLayoutHorizontal" : "SetLayoutVertical", [controller, axis] {
            if (axis == 0)
                controller->SetLayoutHorizontal();
            else
                controller->SetLayoutVertical();
        });
    }
}

void SetPass(GameObject& go, int axis) {
    if (!go.activeSelf() || go.IsDestroyed())
        return;
    // Self controllers go first, since they may resize this very object and the groups run next
    // divide the resulting rectangle. The children follow last, once their parent has given them
    // their size.
    RunControllers(go, axis, true);
    RunControllers(go, axis, false);
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        SetPass(go.GetChild(i), axis);
}

} // namespace

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0 ? LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                      : LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // Preferred is never below the minimum: a minimum of 80 with a preferred size of 50 gives 80.
    // The group code relies on this when it blends between the two.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// One counting ignorer that says yes is enough; a disabled one has no say.
bool LayoutUtility::IgnoresLayout(const GameObject& go) {
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        const Component& c = go.GetComponentAt(i);
        const auto* ignorer = InterfaceCast<const ILayoutIgnorer>(&c);
        if (ignorer && Counts(c) && ignorer->ignoreLayout())
            return true;
    }
    return false;
}

// ---- LayoutElement ----

void LayoutElement::Set(int index, float value) {
    // An equal value leaves the version alone, so rewriting the same size every frame does not
    // look like a change.
    if (sizes[index] == value)
        return;
    sizes[index] = value;
    LayoutRebuilder::MarkLayoutInputsChanged();
}

void LayoutElement::SetIgnoreLayout(bool value) {
    if (ignore == value)
        return;
    ignore = value;
    LayoutRebuilder::MarkLayoutInputsChanged();
}

void LayoutElement::SetLayoutPriority(int value) {
    if (priority == value)
        return;
    priority = value;
    LayoutRebuilder::MarkLayoutInputsChanged();
}

// ---- LayoutRebuilder ----

namespace {
std::uint64_t& LayoutInputs() {
    // A function-local static is initialised on first use, so a setter that runs during static
    // initialisation still finds a valid counter.
    static std::uint64_t version = 0;
    return version;
}
} // namespace

void LayoutRebuilder::MarkLayoutInputsChanged() { ++LayoutInputs(); }

// The number carries no detail about what changed; a caller keeps the last value it saw and
// compares.
std::uint64_t LayoutRebuilder::LayoutInputsVersion() { return LayoutInputs(); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    GameObject& go = rect.gameObject();
    if (!go.activeInHierarchy())
        return;
    rect.SyncTree();
    // The order of the axes matters: vertical measuring may depend on widths that the horizontal
    // pass has just set. GridLayoutGroup, for example, derives its row count from its actual
    // width.
    for (int axis = 0; axis < 2; ++axis) {
        CalcPass(go, axis);
        SetPass(go, axis);
    }
}

// ---- LayoutGroup ----

RectTransform& LayoutGroup::rectTransform() const {
    // Adds a RectTransform when the object has none, so the result is always usable, but this
    // const method can change the object.
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

// Gathers the children that take part: active, not destroyed, not ignoring layout and owning a
// RectTransform. The vertical calculation and both placing steps reuse the list without refreshing
// it, so an override has to call this before it measures.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    children.clear();
    const GameObject& go = gameObject();
    for (std::size_t i = 0; i < go.ChildCount(); ++i) {
        GameObject& child = go.GetChild(i);
        if (!child.activeSelf() || child.IsDestroyed() || LayoutUtility::IgnoresLayout(child))
            continue;
        if (RectTransform* rt = child.GetComponent<RectTransform>())
            children.push_back(rt);
    }
}

// The totals include the group's padding. SetChildrenAlongAxis reads them back later in the same
// axis, so measuring must have run before placing.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin[axis] = min;
    totalPreferred[axis] = preferred;
    totalFlexible[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The nine alignments are numbered row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0
    // (right), and 5 / 3 = 1, so 0.5 (middle).
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = rectTransform().rect().size()[axis];
    // With a width of 300, padding of 10 on each side and content of 200, the surplus is 80;
    // centred content then starts at 10 + 40 = 50. Content that is too large makes the surplus
    // negative, and any alignment other than left or top shifts the start back.
    const float surplus = available - (requiredSpaceWithoutPadding + pad);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Places a child by its distance from the parent's left or top edge. Both anchors go to the top
// left corner, which makes sizeDelta the child's plain size. A negative `size` keeps the size the
// child has. Values are written only where they differ, so a settled layout leaves the transforms
// alone.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    const Vector2 topLeft(0.0f, 1.0f);
    if (child.anchorMin() != topLeft || child.anchorMax() != topLeft)
        child.SetAnchors(topLeft, topLeft);
    Vector2 sd = child.sizeDelta();
    if (size >= 0.0f)
        sd[axis] = size;
    else
        size = sd[axis];
    if (sd != child.sizeDelta())
        child.SetSizeDelta(sd);
    Vector2 ap = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    // The anchored position refers to the pivot, and y grows upwards while `pos` counts downwards.
    // For pos 30, size 40 and pivot 0.5, x becomes 30 + 20 = 50 and y becomes -30 - 20 = -50.
    ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    if (ap != child.anchoredPosition())
        child.SetAnchoredPosition(ap);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so blending between them cannot change it.
    if (!controlSize) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a child at least one share of the spare space; a child that already
    // asks for 3 keeps 3.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float min = pad, preferred = pad, flexible = 0.0f;
    // True when the axis runs across the stacking direction: the vertical axis of a horizontal
    // group, or the horizontal axis of a vertical one.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren()) {
        float cMin = 0.0f, cPreferred = 0.0f, cFlexible = 0.0f;
        GetChildSizes(*child, axis, controlSize, forceExpand, cMin, cPreferred, cFlexible);
        // Across the stack the largest child decides; along it the children and the gaps add up.
        if (alongOtherAxis) {
            min = std::max(cMin + pad, min);
            preferred = std::max(cPreferred + pad, preferred);
            flexible = std::max(cFlexible, flexible);
        } else {
            min += cMin + spacing;
            preferred += cPreferred + spacing;
            flexible += cFlexible;
        }
    }
    // The loop added a gap after each child, so the last one comes off again. Three children of 50
    // with spacing 10 and total padding 20 give 20 + 180 - 10 = 190. An empty group has no gap to
    // remove and stays at its padding.
    if (!alongOtherAxis && !rectChildren().empty()) {
        min -= spacing;
        preferred -= spacing;
    }
    preferred = std::max(min, preferred);
    SetLayoutInputForAxis(min, preferred, flexible, axis);
}

// Gives each child a cell along the axis, then either fills it with the child or aligns the
// child's own size inside it. Across the stack each child is handled by itself; along the stack
// they share the group's size.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform().rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool alongOtherAxis = isVertical != (axis == 1);
    if (alongOtherAxis) {
        const float innerSize = size - pad;
        for (RectTransform* child : rectChildren()) {
            float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A child that does not flex stops at its preferred size, and one that does may fill
            // the inner space. With an inner size of 180, minimum 50 and preferred 100, the result
            // is 100 without flex and 180 with it. The minimum holds even if the group is smaller.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned in the cell: 60 wide in a cell of
                // 180, centred, is offset by 60.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred[axis];
    if (surplus > 0.0f) {
        // Without flexible children the block moves as a whole by the alignment; the padding is
        // subtracted because GetStartOffset adds it back. Otherwise the surplus is split into
        // shares: 90 over a total of 3 gives 30 per unit, so a child with flexible 2 grows by 60.
        if (totalFlexible[axis] == 0.0f)
            pos = GetStartOffset(axis, totalPreferred[axis] - pad);
        else if (totalFlexible[axis] > 0.0f)
            flexibleMultiplier = surplus / totalFlexible[axis];
    }
    float minMaxLerp = 0.0f;
    // Places the group's size between its total minimum and total preferred. With 100 and 300, a
    // size of 200 gives 0.5, and a child wanting 20 to 60 gets 40. Below the total minimum the
    // children keep their minimum and overflow. The inequality test avoids dividing by zero.
    if (totalMin[axis] != totalPreferred[axis])
        minMaxLerp = Mathf::Clamp01((size - totalMin[axis]) / (totalPreferred[axis] - totalMin[axis]));
    for (RectTransform* child : rectChildren()) {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so children of uncontrolled size
        // still keep to their cells.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Refills the child list that CalcAlongAxis walks; in the other order the totals would
    // describe the previous rebuild's children.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }

void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }

void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }

void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }

void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = ToInt(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Subtracting 0.001 keeps a rounding error from adding a column: 6 cells in 3 rows give 2,
        // while 7 cells give 3.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount) - 0.001f));
    } else {
        // With no fixed count a single column is the least, and a roughly square grid is
        // preferred: 10 cells have a root of about 3.16 and get 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    // Columns have one gap fewer than cells, hence the single spacing taken off: 3 columns of 100
    // with spacing 10 and padding 20 give 20 + 330 - 10 = 340. The flexible size is negative,
    // which LayoutProperty treats as no opinion.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = ToInt(rectChildren().size());
    int minRows = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount) - 0.001f));
    } else if (constraint == GridConstraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // This width was already settled by the horizontal pass. One spacing is added because the
        // last column needs no gap after it: with cells of 100, spacing 10 and padding 20, a width
        // of 340 fits 330 / 110 = 3 columns and 320 fits 2. The 0.001 keeps an exact fit from
        // being rounded down.
        const float width = rectTransform().rect().width;
        const int columns = std::max(
            1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                           (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(columns)));
    }
    const float space =
        static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }

void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// The horizontal pass only sizes the cells. The vertical pass places them on both axes, because
// the columns and rows that fit can depend on the final width and height together.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& cells = rectChildren();
    if (axis == 0) {
        // Sizes first, so that children laying out their own content see their cell.
        for (RectTransform* child : cells) {
            const Vector2 topLeft(0.0f, 1.0f);
            if (child->anchorMin() != topLeft || child->anchorMax() != topLeft)
                child->SetAnchors(topLeft, topLeft);
            if (child->sizeDelta() != cellSize)
                child->SetSizeDelta(cellSize);
        }
        return;
    }
    const int count = ToInt(cells.size());
    // Besides having nothing to place, zero cells would give the clamps below an upper bound under
    // their lower bound of 1, which std::clamp does not allow.
    if (count == 0)
        return;
    const Rect r = rectTransform().rect();
    int cellsX = 1, cellsY = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cellsX = std::max(1, constraintCount);
        if (count > cellsX)
            cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
    } else if (constraint == GridConstraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount);
        if (count > cellsY)
            cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
    } else {
        // A step of zero or less means that any number of cells fits, and it must not become a
        // divisor. The huge count is cut down to the number of cells further on.
        cellsX = cellSize.x + spacing.x <= 0.0f
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor(
                                       (r.width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0.0f
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor(
                                       (r.height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f) /
                                       (cellSize.y + spacing.y))));
    }
    // The remainder picks the side and the quotient the top or bottom, so a corner value of 3
    // mirrors both columns and rows.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis = 0, actualX = 0, actualY = 0;
    if (startAxis == GridAxis::Horizontal) {
        // `perMainAxis` is where a line wraps, while the actual counts cover only what the cells
        // can fill. Two cells in room for five give actualX = 2, so the alignment centres the two
        // cells and not five places.
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1,
                             static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(perMainAxis))));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1,
                             static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(perMainAxis))));
    }
    // Leaves the padding out, as GetStartOffset adds it itself.
    const Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                           static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        if (startAxis == GridAxis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the columns in use: of 4, column 1 becomes column 2. The same is done for
        // rows, so the block keeps its place and only the filling order turns round.
        if (cornerX == 1)
            x = actualX - 1 - x;
        if (cornerY == 1)
            y = actualY - 1 - y;
        RectTransform& child = *cells[static_cast<std::size_t>(i)];
        // Positions count right and down from the start; SetChildAlongAxis turns the vertical one
        // into a negative y.
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

} // namespace engine
