/*
 * Publishes the first `BannerManager` to wake as `instance`; another that wakes while it lives
 * changes nothing.
 */
#include "services/AdsScripts/BannerManager.h"

#include "engine/data/FieldCodec.h"

#include "services/AdsScripts/BannerConroller.h"

ENGINE_REGISTER(BannerManager) {
    type.Field("_bannerController", &BannerManager::_bannerController)
        .Field("_gamePlayBannerController", &BannerManager::_gamePlayBannerController);
}

void BannerManager::Awake() {
    if (!instance)
        instance = this;
}
