#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

inline constexpr EnumName<MovementType> kMovementTypeNames[] = {{MovementType::Unrestricted, "Unrestricted"},
                                                                {MovementType::Elastic, "Elastic"},
                                                                {MovementType::Clamped, "Clamped"}};
inline constexpr EnumTable<MovementType> kMovementTypeTable{"MovementType", kMovementTypeNames};
constexpr const EnumTable<MovementType>& EnumTableOf(MovementType) { return kMovementTypeTable; }

/// Scrolls `content` inside `viewport` (this object's rectangle when unset) by dragging and by
/// the mouse wheel, on the enabled axes. The content's anchored position moves; Clamped keeps
/// its edges from leaving the viewport, Elastic lets it stretch past them while dragged and
/// springs back in about `elasticity` seconds. After a release the content glides on with its
/// drag velocity (with `inertia`), slowing by `decelerationRate` per second. Motion uses
/// unscaled time, in LateUpdate. Normalized positions are 0 at the left/bottom and 1 at the
/// right/top; `onValueChanged` is raised with the normalized position when the content moved.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENGINE_OBJECT(ScrollRect, Behaviour)

public:
    ScrollRect() = default;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return speed; }
    void SetVelocity(Vector2 value) { speed = value; }
    void StopMovement() { speed = {0.0f, 0.0f}; }
    bool isDragging() const { return dragging; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedAlong(int axis);
    void SetNormalizedAlong(float value, int axis);

    Vector2 speed{0.0f, 0.0f};
    bool dragging = false;
    Vector2 pointerStartLocal{0.0f, 0.0f};
    Vector2 contentStart{0.0f, 0.0f};
    Vector2 previousPosition{0.0f, 0.0f};
    bool hasPrevious = false;
    Rect viewBounds;    // in the viewport's local space
    Rect contentBounds; // the content's rectangle in the viewport's local space
};

} // namespace engine
