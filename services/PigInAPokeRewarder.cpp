/*
 * Draws a prize by weight and grants it. GetReward without arguments draws a value up to WeightSum
 * and hands it to the overload with r, which lets Pick choose the index, adds the items to the
 * profile, saves it and then shows the prize. WeightSum and Pick filter through the same Takes
 * test; if they disagreed on which prizes count, the range of the draw would no longer match the
 * walk.
 */
#include "services/PigInAPokeRewarder.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "core/UI/UIAssistant.h"
#include "profile/Profile/CurrentUser.h"

#include <algorithm>
#include <memory>

using Reward = PigInAPokeRewarder::Reward;

ENGINE_STRUCT_REGISTER(Reward) {
    type.Field("item", &Reward::item)
        .Field("count", &Reward::count)
        .Field("weight", &Reward::weight)
        .Field("icon", &Reward::icon);
}

ENGINE_REGISTER(PigInAPokeRewarder) {
    type.Field("rewards", &PigInAPokeRewarder::rewards)
        .Field("icon", &PigInAPokeRewarder::icon)
        .Field("description", &PigInAPokeRewarder::description);
    // The cast selects the overload without parameters, as the bare name would be ambiguous.
    type.Method("GetReward", static_cast<void (PigInAPokeRewarder::*)()>(&PigInAPokeRewarder::GetReward));
}

namespace {
// Negative, zero and NaN weights never take part.
bool Takes(const Reward& reward) { return reward.weight > 0.0f; }
} // namespace

float PigInAPokeRewarder::WeightSum(const std::vector<Reward>& list) {
    float sum = 0.0f;
    for (const Reward& reward : list)
        if (Takes(reward))
            sum += reward.weight;
    return sum;
}

int PigInAPokeRewarder::Pick(const std::vector<Reward>& list, float r) {
    int last = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!Takes(list[i]))
            continue;
        last = static_cast<int>(i);
        // With weights 1, 0 and 3 and r = 2.5, the first prize leaves 1.5, the second is skipped
        // and the third leaves -1.5, so index 2 wins. An r of exactly 1 still goes to index 0.
        r -= list[i].weight;
        if (r <= 0.0f)
            return last;
    }
    return last; // rounding left a little of r: the last prize that takes part wins
}

void PigInAPokeRewarder::GetReward() {
    const float sum = WeightSum(rewards);
    // An empty list, or one without a positive weight, sums to 0 and returns before a random
    // number is used up.
    if (!(sum > 0.0f))
        return;
    GetReward(engine::Random::Range(0.0f, sum));
}

bool PigInAPokeRewarder::GetReward(float r) {
    const int index = Pick(rewards, r);
    if (index < 0)
        return false;
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user) {
        engine::Log::Warning("PigInAPokeRewarder: no profile is loaded; the prize is not granted");
        return false;
    }
    // A copy, so the prize stays valid whatever the calls below do to the list.
    const Reward prize = rewards[static_cast<std::size_t>(index)];
    (*user)[prize.item] += prize.count;
    try {
        // A failed save is only logged: the items stay in the loaded profile, the prize is still
        // shown and the result is true.
        user->Save();
    } catch (const engine::IoError& e) {
        engine::Log::Error(std::string("PigInAPokeRewarder: cannot save the profile: ") + e.what());
    }
    const std::string itemName =
        LocalizationAssistant::GetPhrase(engine::Format(localizationItemFormat, kItemIDTable.ToString(prize.item)));
    if (engine::Text* text = description.Get())
        text->SetText(engine::Format(kDescriptionFormat, itemName, prize.count));
    if (engine::Image* image = icon.Get())
        image->SetSprite(prize.icon);
    AudioAssistant::Shot(kSound);
    if (UIAssistant* ui = UIAssistant::main.Get())
        ui->ShowPage(kPage);
    return true;
}

std::vector<std::string> PigInAPokeRewarder::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    for (const Reward& reward : rewards) {
        std::string key = engine::Format(localizationItemFormat, kItemIDTable.ToString(reward.item));
        // The search drops repeats but keeps list order: two coin prizes give one key, at the
        // place of the first.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}
