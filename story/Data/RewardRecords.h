#pragma once

#include "story/Data/RawFwd.h"

#include <string>
#include <vector>

namespace ZLTData {

namespace Final {

struct RewardItem {
    int Id = 0;
    std::string Title;
    std::string Type;
    friend bool operator==(const RewardItem&, const RewardItem&) = default;

    static RewardItem FromRaw(const Intermediate::RewardItem& rewardRaw);
};

/// The members every reward row starts with.
struct RewardPack {
    int Id = 0;
    std::string Title; // the reward item's title
    int Count = 0;
    int Duration = 0;
    int SpecialPack = 0; // 1 marks a special pack
    friend bool operator==(const RewardPack&, const RewardPack&) = default;

    /// The items of `rewardItems` whose `Title` equals this row's, in list order (empty when none is).
    std::vector<RewardItem> Rewards(const std::vector<RewardItem>& rewardItems) const;
};

struct BamMeterReward : RewardPack {
    int AreaId = 0;
    int Rank = 0;
    friend bool operator==(const BamMeterReward&, const BamMeterReward&) = default;

    static BamMeterReward FromRaw(const Intermediate::BamMeterReward& raw);
};

struct DailyReward : RewardPack {
    int DayId = 0;
    friend bool operator==(const DailyReward&, const DailyReward&) = default;

    static DailyReward FromRaw(const Intermediate::DailyReward& raw);
};

} // namespace Final

} // namespace ZLTData
