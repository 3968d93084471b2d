/*
 * Builds the final reward records from raw rows and joins a reward row to its reward items by
 * exact `Title`.
 */
#include "story/Data/RewardRecords.h"

#include "story/Data/RawRows.h"

namespace ZLTData::Final {

std::vector<RewardItem> RewardPack::Rewards(const std::vector<RewardItem>& rewardItems) const {
    std::vector<RewardItem> result;
    // Titles need not be unique: two items sharing the row's title are both returned, as copies.
    for (const RewardItem& item : rewardItems)
        if (item.Title == Title)
            result.push_back(item);
    return result;
}

RewardItem RewardItem::FromRaw(const Intermediate::RewardItem& rewardRaw) {
    return RewardItem{rewardRaw.Id, rewardRaw.Title, rewardRaw.Type};
}

BamMeterReward BamMeterReward::FromRaw(const Intermediate::BamMeterReward& raw) {
    BamMeterReward result;
    // The base assignment carries over the members both reward kinds share, so only this kind's
    // own are set by name below.
    static_cast<RewardPack&>(result) = raw;
    result.AreaId = raw.AreaId;
    result.Rank = raw.Rank;
    return result;
}

DailyReward DailyReward::FromRaw(const Intermediate::DailyReward& raw) {
    DailyReward result;
    static_cast<RewardPack&>(result) = raw;
    result.DayId = raw.DayId;
    return result;
}

} // namespace ZLTData::Final
