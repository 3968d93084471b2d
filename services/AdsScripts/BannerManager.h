#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

class BannerConroller;

/// Holds the banner controller that every caller uses. The first one created keeps the place
/// while it lives; later ones leave it.
class BannerManager : public engine::Behaviour {
    ENGINE_OBJECT(BannerManager, engine::Behaviour)

public:
    inline static engine::Ref<BannerManager> instance;

    engine::Ref<BannerConroller> _bannerController;
    engine::Ref<BannerConroller> _gamePlayBannerController; // not read

    void Awake() override;
};
