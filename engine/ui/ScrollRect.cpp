/*
 * Turns drags, wheel steps and left-over velocity into anchored positions for the content.
 * UpdateBounds measures the viewport and the content in the viewport's local space,
 * CalculateOffset reads those cached bounds to find how far a planned move would uncover an edge,
 * and the callers add that correction before the position is written. The bounds therefore have to
 * be fresh before a correction is asked for. The drag handlers only place the content, while
 * LateUpdate measures the drag velocity, runs the spring or glide and reports movement.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Only the settings are registered; the velocity, the drag state and the event are left out.
ENGINE_REGISTER(ScrollRect) {
    type.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

namespace {

float Min(const Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// How far an elastic content is drawn past its edge for a pull of `overStretching`.
float RubberDelta(float overStretching, float viewSize) {
    // Besides having nothing to stretch over, a view of zero size would divide by zero below.
    if (viewSize <= 0.0f)
        return 0.0f;
    const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
    // The result grows ever more slowly and stays below `viewSize`: in a view of 100, a pull of
    // 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring towards `target` (the original engine's SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps a zero `smoothTime` from dividing by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A step that would pass the target lands on it and stops, so the spring never swings to the
    // other side.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

} // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get())
        return v;
    return GetComponent<RectTransform>();
}

// Refreshes both cached rectangles. Without a content or a view, `contentBounds` becomes an empty
// rectangle.
void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    viewBounds = view ? view->rect() : Rect();
    if (!view || !c) {
        contentBounds = Rect();
        return;
    }
    // Going through world corners takes in the content's own scale and rotation; the result is the
    // box around all the corners, aligned to the view's axes.
    const auto corners = c->GetWorldCorners();
    const Transform& vt = view->transform();
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& w : corners) {
        const Vector3 p = vt.InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A content smaller than the view counts as filling it, placed by its pivot.
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    const Vector2 pivot = c->pivot();
    const Vector2 excess = viewBounds.size() - size;
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0.0f) {
            // The pivot decides which edge stays put. With a view of 0..100 and a content of
            // 0..60, the excess is 40: pivot 0 moves the centre from 30 to 50, giving 0..100,
            // while pivot 1 moves it to 10, giving -40..60.
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = viewBounds.size()[axis];
        }
    contentBounds = Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

// Returns what must be added to a move of `delta` so that the content still covers the view; zero
// means the move is fine as it is. It changes nothing itself.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.0f, 0.0f);
    if (movementType == MovementType::Unrestricted)
        return offset;
    if (horizontal) {
        // A negative `minOffset` is a gap at the left, a positive `maxOffset` one at the right.
        // With a view of 0..100 and a content of 0..300, a `delta` of 20 opens a gap at the left
        // and gives -20. UpdateBounds makes the content at least as large as the view, so both
        // gaps cannot occur together. The 0.001 margin ignores rounding noise.
        const float minOffset = viewBounds.xMin() - (contentBounds.xMin() + delta.x);
        const float maxOffset = viewBounds.xMax() - (contentBounds.xMax() + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = viewBounds.yMin() - (contentBounds.yMin() + delta.y);
        const float maxOffset = viewBounds.yMax() - (contentBounds.yMax() + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Drag, wheel and glide all write through here, so a disabled axis keeps its position whatever
// they computed. The bounds are measured again after a change to stay in step with the content.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position != now) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Zeroing the speed here stops a running glide even if no drag follows.
    if (eventData.button == PointerButton::Left)
        speed = {0.0f, 0.0f};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !view || !c)
        return;
    UpdateBounds();
    // Zero remains the start point if the conversion below fails, as its result is not checked.
    pointerStartLocal = {0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(),
                                                             pointerStartLocal);
    contentStart = c->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !view || !c)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    UpdateBounds();
    // The position is worked out from the start of the drag, not from the last event, so rounding
    // and edge corrections do not add up over a long drag.
    Vector2 position = contentStart + (local - pointerStartLocal);
    // The bounds describe the content where it is now, so the planned position is passed as a
    // difference from the current one.
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // `position` now sits exactly on the edge, where Clamped leaves it. Elastic gives back a part
    // of the pull: 100 past the left edge of a view of 100 is an offset of -100, and subtracting
    // about -35.5 draws the content 35.5 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, viewBounds.width);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

// `speed` is kept, so LateUpdate can carry on from the drag's velocity.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* c = content.Get();
    if (!isActiveAndEnabled() || !c)
        return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f; // wheel down is positive; content up is positive
    // With one axis enabled, the stronger wheel direction drives it: (3, 1) on a vertical list
    // scrolls by 3.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is corrected here; an Elastic content may overshoot and is sprung back by
    // LateUpdate.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c)
        return;
    // Measured anew, since the content or the view may have changed since the last event.
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset({0.0f, 0.0f});
    // A zero time step is skipped: nothing would move, and the velocity below divides by `dt`.
    if (dt > 0.0f) {
        const bool moving = speed.x != 0.0f || speed.y != 0.0f;
        if (!dragging && (offset.x != 0.0f || offset.y != 0.0f || moving)) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // Each axis is handled alone, so one can spring back while the other still glides.
                if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                    float v = speed[axis];
                    position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], v, elasticity, dt);
                    speed[axis] = std::fabs(v) < 1.0f ? 0.0f : v;
                } else if (inertia) {
                    // The power makes the slowdown independent of the frame rate: at 0.135, a
                    // speed of 1000 is down to 135 after one second. Speeds under 1 are cut to
                    // zero, as the decay alone would never end.
                    speed[axis] *= std::pow(decelerationRate, dt);
                    if (std::fabs(speed[axis]) < 1.0f)
                        speed[axis] = 0.0f;
                    position[axis] += speed[axis] * dt;
                } else {
                    speed[axis] = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped)
                position += CalculateOffset(position - c->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (dragging && inertia && hasPrevious) {
            // The drag velocity is blended in rather than taken whole, so one jerky frame does not
            // decide the glide: a `dt` of 0.02 moves `speed` a fifth of the way to the new value.
            const Vector2 newVelocity = (c->anchoredPosition() - previousPosition) / dt;
            const float k = Mathf::Clamp01(dt * 10.0f);
            speed = speed + (newVelocity - speed) * k;
        }
    }
    const Vector2 now = c->anchoredPosition();
    // Comparing with the last frame's position catches moves from any source,
    // SetNormalizedPosition included.
    if (hasPrevious && now != previousPosition)
        onValueChanged.Raise(normalizedPosition());
    // `now` was read before the event, so a move made by a listener is noticed in the next frame.
    previousPosition = now;
    hasPrevious = true;
}

void ScrollRect::OnDisable() {
    dragging = false;
    speed = {0.0f, 0.0f};
    // Forgetting the previous position keeps a move made while disabled from counting as drag
    // velocity or raising the event on return.
    hasPrevious = false;
}

float ScrollRect::NormalizedAlong(int axis) {
    UpdateBounds();
    const float contentSize = Size(contentBounds, axis), viewSize = Size(viewBounds, axis);
    // With nothing to scroll the division below has no meaning, so the answer is just one end or
    // the other.
    if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize))
        return Min(viewBounds, axis) > Min(contentBounds, axis) ? 1.0f : 0.0f;
    // A view of 0..100 over a content of -50..250 gives 50 / 200 = 0.25.
    return (Min(viewBounds, axis) - Min(contentBounds, axis)) / (contentSize - viewSize);
}

// The reverse of NormalizedAlong: 0.25 with 200 hidden puts the content's low edge 50 below the
// view's. `value` is not clamped, and the axis is moved even when scrolling on it is disabled.
void ScrollRect::SetNormalizedAlong(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    UpdateBounds();
    const float hidden = Size(contentBounds, axis) - Size(viewBounds, axis);
    const float contentMin = Min(viewBounds, axis) - value * hidden;
    Vector2 position = c->anchoredPosition();
    position[axis] += contentMin - Min(contentBounds, axis);
    // A change this small is dropped, which also leaves a running glide alone; a real jump ends it
    // on this axis.
    if (std::fabs(position[axis] - c->anchoredPosition()[axis]) > 0.01f) {
        c->SetAnchoredPosition(position);
        speed[axis] = 0.0f;
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedAlong(value.x, 0);
    SetNormalizedAlong(value.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedAlong(0); }

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedAlong(value, 0); }

float ScrollRect::verticalNormalizedPosition() { return NormalizedAlong(1); }

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedAlong(value, 1); }

} // namespace engine
