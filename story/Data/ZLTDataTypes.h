#pragma once

#include "engine/base/EnumTable.h"

#include <cstdint>
#include <optional>
#include <string>

/// The story document's records: `ZLTData` for the document's own records, `ZLTData::Final`
/// for the run-time rows, `ZLTData::Intermediate` for the two row bases.
namespace ZLTData {

/// The speaking side of a line or a speaker.
enum class SpeechSides {
    Left_1 = 0,
    Right_1 = 1,
    Left_2 = 2,
    Right_2 = 3,
    Left_3 = 4,
    Right_3 = 5,
    Left_4 = 6,
    Right_4 = 7
};

inline constexpr engine::EnumName<SpeechSides> kSpeechSidesNames[] = {
    {SpeechSides::Left_1, "Left_1"},   {SpeechSides::Right_1, "Right_1"}, {SpeechSides::Left_2, "Left_2"},
    {SpeechSides::Right_2, "Right_2"}, {SpeechSides::Left_3, "Left_3"},   {SpeechSides::Right_3, "Right_3"},
    {SpeechSides::Left_4, "Left_4"},   {SpeechSides::Right_4, "Right_4"},
};
inline constexpr engine::EnumTable<SpeechSides> kSpeechSidesTable{"SpeechSides", kSpeechSidesNames};
constexpr const engine::EnumTable<SpeechSides>& EnumTableOf(SpeechSides) { return kSpeechSidesTable; }

/// Kept with the model; no member of the document has this type.
enum class AttributeType { None = 0, Attack = 1, Defense = 2, Disrupt = 3, Heal = 4 };

inline constexpr engine::EnumName<AttributeType> kAttributeTypeNames[] = {
    {AttributeType::None, "None"},       {AttributeType::Attack, "Attack"}, {AttributeType::Defense, "Defense"},
    {AttributeType::Disrupt, "Disrupt"}, {AttributeType::Heal, "Heal"},
};
inline constexpr engine::EnumTable<AttributeType> kAttributeTypeTable{"AttributeType", kAttributeTypeNames};
constexpr const engine::EnumTable<AttributeType>& EnumTableOf(AttributeType) { return kAttributeTypeTable; }

/// A member of any JSON value, held as read: its compact JSON text ("" when absent).
struct AnyValue {
    std::string json;
    friend bool operator==(const AnyValue&, const AnyValue&) = default;
};

/// A position as the document writes it: an object with number members x, y, z.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

/// Reference to the scene object an exported record came from.
struct MObjectRef {
    int m_FileID = 0;
    int m_PathID = 0;
    friend bool operator==(const MObjectRef&, const MObjectRef&) = default;
};

/// Reference to the script an exported record came from; the path id needs 64 bits.
struct MScript {
    int m_FileID = 0;
    std::int64_t m_PathID = 0;
    friend bool operator==(const MScript&, const MScript&) = default;
};

/// The header of an exported scene object; nothing reads it, it is kept as read.
struct ExportHeader {
    std::optional<MObjectRef> m_GameObject;
    int m_Enabled = 0;
    std::optional<MScript> m_Script;
    std::string m_Name;
    friend bool operator==(const ExportHeader&, const ExportHeader&) = default;
};

} // namespace ZLTData
