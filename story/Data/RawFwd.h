#pragma once

// Names of the authoring tables for the record headers' `FromRaw` converters.
namespace ZLTData {

struct ZLT_Data_RAW;

namespace Intermediate {
struct Quest;
struct Task;
struct Dialogue;
struct Speech;
struct Speaker;
struct CutScene;
struct Datum;
struct Locator;
struct TimeManagement;
struct BamMeter;
struct PersonalLife;
struct Price;
struct Thumbnail;
struct RewardItem;
struct BamMeterReward;
struct DailyReward;
struct Requirement;
} // namespace Intermediate

} // namespace ZLTData
