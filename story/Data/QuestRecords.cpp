/*
 * Assembles nested quest records from flat authoring tables. `QuestItem::FromRaw` picks out the
 * rows that belong to one quest by matching ids and hands each to the converter of its record
 * type; `Task::FromRaw` then looks up the price and asks `DialogRoot` for the scenes. The tables
 * are taken as const, and results are returned by value.
 */
#include "story/Data/QuestRecords.h"

#include "story/Data/RawText.h"
#include "story/Data/ZLT_Data_RAW.h"

#include <algorithm>

namespace ZLTData {

void QuestsRoot::SortQuests() {
    std::stable_sort(QuestList.begin(), QuestList.end(),
                     [](const QuestItem& a, const QuestItem& b) { return a.Id < b.Id; });
}

QuestItem QuestItem::FromRaw(const Intermediate::Quest* qRaw, const ZLT_Data_RAW& RAWData) {
    if (!qRaw)
        return {};
    QuestItem result;
    result.Id = qRaw->Id;
    result.TypeId = qRaw->TypeId;
    result.Order = qRaw->Order;
    result.Name = qRaw->Name;
    result.Description = qRaw->Description;
    if (qRaw->ThumbnailId > 0) {
        // The row's id is text, so the number is compared in decimal form: 7 matches " 7 " but not
        // "07". The first match wins, and with no match the thumbnail stays unset.
        const std::string id = std::to_string(qRaw->ThumbnailId);
        for (const Intermediate::Thumbnail& thumbnail : RAWData.Thumbnails)
            if (RawText::Trim(thumbnail.Id) == id) {
                result.Thumbnail = Final::Thumbnail::FromRaw(thumbnail);
                break;
            }
    }

    // Pointers are sorted so that the const table keeps its order and no row is copied. Tasks with
    // equal `Order` stay in table order.
    std::vector<const Intermediate::Task*> tasks;
    for (const Intermediate::Task& task : RAWData.Tasks)
        if (task.QuestId == qRaw->Id)
            tasks.push_back(&task);
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    result.Tasks.reserve(tasks.size());
    for (const Intermediate::Task* task : tasks)
        result.Tasks.push_back(Final::Task::FromRaw(task, RAWData));

    // The pack is a reward-item row; its items are the rows titled with the pack's id.
    const std::string_view rewardPack = RawText::Trim(qRaw->RewardPackId);
    // With `RewardPackId` "12", a row with `Id` 12 must exist first; the rows titled "12" then
    // become the rewards. An empty id matches nothing, because `std::to_string` never gives empty
    // text.
    const auto pack =
        std::find_if(RAWData.RewardItems.begin(), RAWData.RewardItems.end(),
                     [&](const Intermediate::RewardItem& r) { return std::to_string(r.Id) == rewardPack; });
    if (pack != RAWData.RewardItems.end()) {
        const std::string packId = std::to_string(pack->Id);
        for (const Intermediate::RewardItem& item : RAWData.RewardItems)
            if (item.Title == packId)
                result.Rewards.push_back(Final::RewardItem::FromRaw(item));
    }

    // Unlike rewards, requirements need no separate pack row: each carries its `PackId` directly.
    const std::string_view requirementPack = RawText::Trim(qRaw->RequirementPackId);
    for (const Intermediate::Requirement& requirement : RAWData.Requirements)
        if (std::to_string(requirement.PackId) == requirementPack)
            result.Requirements.push_back(Final::Requirement::FromRaw(requirement));
    return result;
}

namespace Final {

Task Task::FromRaw(const Intermediate::Task* tsk, const ZLT_Data_RAW& RAWData) {
    if (!tsk)
        return {};
    Task result;
    result.Order = tsk->Order;
    result.Id = tsk->Id;
    result.Type = tsk->Type;
    result.Description = tsk->Description;
    result.ExtraInfo = tsk->ExtraInfo;
    result.TaskParameters = tsk->TaskParameters;
    const auto price = std::find_if(RAWData.Prices.begin(), RAWData.Prices.end(),
                                    [&](const Intermediate::Price& p) { return p.Id == tsk->PriceId; });
    // An unmatched `PriceId` still sets the optional, with a price of zeros, so a converted task
    // has a price present.
    result.Price = price != RAWData.Prices.end() ? Final::Price::FromRaw(*price) : Final::Price{};
    result.dialogues = DialogRoot::FromRaw(tsk->Id, RAWData);
    return result;
}

// The braces fill members in declaration order. All three are `int`, so reordering them in `Price`
// would swap values without a compile error.
Price Price::FromRaw(const Intermediate::Price& p) { return Price{p.Type, p.SubType, p.Value}; }

Thumbnail Thumbnail::FromRaw(const Intermediate::Thumbnail& thRaw) {
    return Thumbnail{thRaw.Id, thRaw.AtlasName, thRaw.SpriteName};
}

Requirement Requirement::FromRaw(const Intermediate::Requirement& requirementRaw) {
    Requirement result;
    result.Type = requirementRaw.Type;
    result.SubType = requirementRaw.SubType;
    result.Value = requirementRaw.Value;
    return result;
}

} // namespace Final

} // namespace ZLTData
