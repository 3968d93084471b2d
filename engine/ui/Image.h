#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

#include <string>

namespace engine {

struct Sprite;

/// A sprite (or plain colour when `sprite` is empty) covering its rectangle.
///
/// - Simple: the whole sprite stretched over the rectangle (fitted inside it, around the pivot,
///   with `preserveAspect`).
/// - Sliced: 9-sliced with the sprite's borders; the backend scales the borders by the canvas.
/// - Filled: only `fillAmount` (clamped to 0..1) of the sprite shows, cut by `fillMethod` from
///   `fillOrigin` (see DrawItem); the whole rectangle still takes pointer events.
/// Its preferred layout size is the sprite's native size.
class Image : public Graphic, public ILayoutElement {
    ENGINE_OBJECT(Image, Graphic)

public:
    Image() = default;

    const std::string& sprite() const { return spriteName; }
    void SetSprite(std::string value);
    ImageType type() const { return imageType; }
    void SetType(ImageType value);
    FillMethod fillMethod() const { return fill; }
    void SetFillMethod(FillMethod value);
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int value);
    float fillAmount() const { return amount; }
    /// Clamped to 0..1.
    void SetFillAmount(float value);
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool value);
    bool preserveAspect() const { return keepAspect; }
    void SetPreserveAspect(bool value);
    /// Scales the borders of a sliced sprite.
    float pixelsPerUnitMultiplier() const { return ppuMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);

    /// The catalogue's sprite; null when the name is empty or unknown (no warning).
    const Sprite* FindSprite() const;
    /// The sprite's size in canvas units (pixels at the canvas's reference pixels per unit).
    Vector2 NativeSize() const;
    /// Sizes the rectangle to the sprite's native size (anchors collapsed to `anchorMin`).
    /// Does nothing without a known sprite.
    void SetNativeSize();

    std::string mainSprite() const override { return spriteName; }
    void Submit(const UIContext& ctx) override;

    // Layout element: the native size.
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    float ReferencePixelsPerUnit() const;

    std::string spriteName;
    // FindSprite's answer, kept while the name and the catalogue's generation stay (0: none).
    mutable const Sprite* found = nullptr;
    mutable unsigned foundGeneration = 0;
    ImageType imageType = ImageType::Simple;
    FillMethod fill = FillMethod::Radial360;
    int origin = 0;
    float amount = 1.0f;
    bool clockwise = true;
    bool keepAspect = false;
    float ppuMultiplier = 1.0f;
};

} // namespace engine
