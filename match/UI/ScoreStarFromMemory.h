#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Image;
class SpriteRenderer;
} // namespace engine

/// The stars saved for one level, as one of three sprites (none for no star), on an image, a
/// sprite renderer or both.
class ScoreStarFromMemory : public engine::Behaviour {
    ENGINE_OBJECT(ScoreStarFromMemory, engine::Behaviour)

public:
    ScoreStarFromMemory() = default;

    engine::Ref<engine::Image> image;              // may be null
    engine::Ref<engine::SpriteRenderer> srenderer; // may be null
    std::string oneStar;                           // catalogue sprite names
    std::string twoStar;
    std::string threeStar;
    int level = 0;

    void OnEnable() override;
    /// The sprite of `HowManyStars(level)`; each target takes it and is enabled only with one.
    void Resresh();

    /// 3 when the profile's best score on `level` is above 0, else 0 (also without a profile).
    static int HowManyStars(int level);
};
