#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/ILocalized.h"
#include "profile/Profile/ItemID.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

/// The prize draw: one prize drawn from a weighted list, granted to the profile (saved at once),
/// shown on the page "PigInAPoke" with its icon and description, with the sound "RewardedAd".
///
/// Only prizes with a weight above 0 take part: a draw r in [0, sum] walks them in list order,
/// taking off each weight; the first that brings r to 0 or below wins, and when rounding leaves
/// none, the last of them. A list without such a prize grants nothing.
class PigInAPokeRewarder : public SingletonAssistant<PigInAPokeRewarder>, public ILocalized {
    ENGINE_OBJECT(PigInAPokeRewarder, engine::Behaviour)

public:
    struct Reward {
        ENGINE_STRUCT(Reward)
        ItemID item = ItemID::coin;
        int count = 0;
        float weight = 0.0f;
        std::string icon; // sprite name
    };

    static constexpr const char* localizationItemFormat = "id/{0}";
    static constexpr const char* kDescriptionFormat = "{0} (x{1})";
    static constexpr const char* kPage = "PigInAPoke";
    static constexpr const char* kSound = "RewardedAd";

    PigInAPokeRewarder() = default;

    // --- Settings (scene data) ---
    std::vector<Reward> rewards;
    engine::Ref<engine::Image> icon;       // may be null
    engine::Ref<engine::Text> description; // may be null

    /// Draws r from the engine's random stream and grants the prize it picks.
    void GetReward();
    /// Grants the prize that the draw value `r` picks; false when none is picked.
    bool GetReward(float r);

    /// The sum of the weights above 0.
    static float WeightSum(const std::vector<Reward>& list);
    /// The index of the prize that `r` picks; -1 when no prize has a weight above 0.
    static int Pick(const std::vector<Reward>& list, float r);

    /// "id/" + each prize's item name, once each, in list order.
    std::vector<std::string> RequriedLocalizationKeys() const override;
};
