// Fuzzes the reader of the story's authoring tables and every converter that turns their rows
// into story records.
//
// No text may crash, hang or leak; a text is either refused with one error naming the file
// and the problem, or read; and every row read converts, or is refused with one error naming
// the row.

#include "engine/base/JsonMapper.h"

#include "FuzzSupport.h"
#include "story/Data/RawConversionError.h"
#include "story/Data/ZLTRawReader.h"
#include "story/Data/ZLT_Data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char* kFile = "raw-tables.json";

/// Runs `convert`; a conversion error must name a row.
template <class F>
void Convert(F&& convert) {
    try {
        convert();
    } catch (const ZLTData::RawConversionError& e) {
        if (std::string_view(e.what()).find(" row ") == std::string_view::npos)
            fuzz::Fail("conversion refused without naming the row", e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ZLTData::ZLT_Data_RAW raw;
    try {
        raw = ZLTRawReader::Read(input, kFile);
    } catch (const engine::JsonError& e) {
        if (e.File() != kFile || e.Problem().empty())
            fuzz::Fail("refused without naming the file and the problem", e.what());
        return 0;
    }
    using namespace ZLTData;
    for (const Intermediate::Quest& quest : raw.Quests)
        Convert([&] { QuestItem::FromRaw(&quest, raw); });
    for (const Intermediate::Speech& speech : raw.ExtraSpeechs)
        Convert([&] { Final::Speech::FromRaw(&speech, raw); });
    Convert([&] { Final::Speaker::FromRawCollection(raw); });
    for (const Intermediate::CutScene& cutScene : raw.CutScenes)
        Convert([&] { Cutscene::FromRaw(&cutScene, raw); });
    Convert([&] { Final::Locator::FromRaw(raw); });
    for (const Intermediate::TimeManagement& row : raw.TimeManagements)
        Convert([&] { Final::TimeManagement::FromRaw(&row, raw); });
    for (const Intermediate::BamMeter& row : raw.BamMeters)
        Convert([&] { Final::BamMeter::FromRaw(&row, raw); });
    for (const Intermediate::PersonalLife& row : raw.PersonalLives)
        Convert([&] { Final::PersonalLife::FromRaw(&row, raw); });
    for (const Intermediate::Price& row : raw.Prices)
        Final::Price::FromRaw(row);
    for (const Intermediate::Thumbnail& row : raw.Thumbnails)
        Final::Thumbnail::FromRaw(row);
    for (const Intermediate::RewardItem& row : raw.RewardItems)
        Final::RewardItem::FromRaw(row);
    for (const Intermediate::BamMeterReward& row : raw.BamMeterRewards)
        Final::BamMeterReward::FromRaw(row);
    for (const Intermediate::DailyReward& row : raw.DailyRewards)
        Final::DailyReward::FromRaw(row);
    for (const Intermediate::Requirement& row : raw.Requirements)
        Final::Requirement::FromRaw(row);
    return 0;
}
