/*
 * Turns raw locator and event rows into their final records. `BamMeter` and `PersonalLife` copy
 * the raw row, then gather their speeches from the shared `ExtraSpeechs` table through one helper,
 * which finds them by an id built from the row's speech id and a suffix. The raw data is only
 * read, and a null event row gives a default record.
 */
#include "story/Data/EventRecords.h"

#include "engine/base/JsonMapper.h"

#include "story/Data/ZLT_Data_RAW.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace ZLTData::Final {

namespace {

/// The `ExtraSpeechs` lines of `dialogueId`, in `Order`, converted.
std::vector<Speech> ExtraSpeeches(const std::string& dialogueId, const ZLT_Data_RAW& raw) {
    // Pointers let the rows be sorted without copying them; they stay valid because `raw` is not
    // changed during the call.
    std::vector<const Intermediate::Speech*> rows;
    for (const Intermediate::Speech& speech : raw.ExtraSpeechs)
        if (speech.DialogueId == dialogueId)
            rows.push_back(&speech);
    // The sort is stable, so lines with equal `Order` keep their table order: orders 2, 1, 1 come
    // out as second, third, first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    std::vector<Speech> result;
    result.reserve(rows.size());
    for (const Intermediate::Speech* speech : rows)
        result.push_back(Speech::FromRaw(speech, raw));
    return result;
}

} // namespace

Locator Locator::FromRaw(const Intermediate::Locator& rawLocator) {
    Locator result;
    result.Id = rawLocator.Id;
    result.Name = rawLocator.Name;
    result.AreaId = rawLocator.AreaId;
    result.PositionId = rawLocator.PositionId;
    // The document keeps the rotation as any JSON value: here the float's own number.
    result.YRotation.json = nlohmann::ordered_json(engine::JsonMapper::FloatAsJsonNumber(rawLocator.YRotation)).dump();
    result.Position = Vector3{rawLocator.x, rawLocator.y, rawLocator.z};
    return result;
}

std::vector<Locator> Locator::FromRaw(const ZLT_Data_RAW& RawData) {
    std::vector<Locator> result;
    result.reserve(RawData.Locators.size());
    for (const Intermediate::Locator& row : RawData.Locators)
        result.push_back(FromRaw(row));
    return result;
}

TimeManagement TimeManagement::FromRaw(const Intermediate::TimeManagement* tRaw, const ZLT_Data_RAW&) {
    if (!tRaw)
        return {};
    return static_cast<const TimeManagement&>(*tRaw);
}

BamMeter BamMeter::FromRaw(const Intermediate::BamMeter* bRaw, const ZLT_Data_RAW& RawData) {
    if (!bRaw)
        return {};
    // The event's own members are the raw row's, member for member.
    BamMeter result;
    // Assigns through the base class, so members that the final record adds are untouched until
    // filled below.
    static_cast<Intermediate::BamMeter&>(result) = *bRaw;
    // A `SpeechId` of "A1" looks up "A1_PRE" and then "A1_POST"; with no matching rows the list is
    // empty.
    result.PreSpeechs = ExtraSpeeches(bRaw->SpeechId + "_PRE", RawData);
    result.PostSpeechs = ExtraSpeeches(bRaw->SpeechId + "_POST", RawData);
    return result;
}

PersonalLife PersonalLife::FromRaw(const Intermediate::PersonalLife* bRaw, const ZLT_Data_RAW& RawData) {
    if (!bRaw)
        return {};
    PersonalLife result;
    static_cast<Intermediate::PersonalLife&>(result) = *bRaw;
    // The suffixes are the same, but the id comes from `SpeachID`.
    result.PreSpeechs = ExtraSpeeches(bRaw->SpeachID + "_PRE", RawData);
    result.PostSpeechs = ExtraSpeeches(bRaw->SpeachID + "_POST", RawData);
    return result;
}

} // namespace ZLTData::Final
