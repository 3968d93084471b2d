#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

class Rewarded;

/// The match-three screen's own handler: it picks the level's background picture and gives the
/// booster buttons the booster video popup.
class MatchGameUIHandler : public engine::Behaviour {
    ENGINE_OBJECT(MatchGameUIHandler, engine::Behaviour)

public:
    MatchGameUIHandler() = default;

    /// The first handler created while none lives.
    inline static engine::Ref<MatchGameUIHandler> Instance;

    std::vector<std::string> bg;                         // background sprites, each equally likely
    engine::Ref<engine::SpriteRenderer> BackGroundImage; // may be null
    engine::Ref<Rewarded> _rewardedPanel;                // the booster video popup; may be null

    /// The background takes a random sprite of `bg` (none when `bg` is empty); becomes
    /// `Instance` when none is set.
    void Awake() override;
};
