/*
 * Ties the numbers and names of special animations and of the characters' animator layers together
 * at compile time. Each enum has an array of value and name rows, a table built over that array,
 * and an EnumTableOf overload that leads from the enum type to its table. FindSpecialAnimation
 * goes from text to value by scanning the same rows, so a member without a row cannot be found by
 * name.
 */
#pragma once

#include "engine/base/EnumTable.h"

#include <optional>
#include <string_view>

/// The special animations of the characters: the values of the animator integer
/// "SpecialAnimation", each played on the character's own animator layer.
enum class SpecialAnimations {
    // The numbers are written out because the animator receives them as plain integers, so
    // renumbering a member would select a different animation. A new member also needs a row in
    // the name array below.
    NONE = 0,
    LISTENING = 1,
    WORRIED = 2,
    CLAPPING = 3,
    HAPPY_JOY = 4,
    WAITING = 5,
    TALKING_ASKING = 6,
    ANGRY = 7,
    TALKING_CELLPHONE = 8,
    EXCITED = 9,
    HOLDING_HEAD = 10,
    PROUD = 11,
    PALM_FACE = 12,
    LOST_UNHAPPY = 13,
    SAD_UPSET = 14,
    SHOCKED = 15,
    THANKFULL = 16,
    SERVING = 17,
    THOUGHTFULL = 18,
    THINKING = 19,
    LOOKING_HANDS_IDLE = 20,
    TIRED = 21,
    PAIN = 22,
    SLIP = 23,
    TALKING_EXPLAINATION = 24,
    ASKING_EXPLAINING = 25,
    WORKING = 26,
    TAKING_PICTURES = 27,
    COOKING = 28,
    CLEANING = 29,
};

// clang-format off
inline constexpr engine::EnumName<SpecialAnimations> kSpecialAnimationsNames[] = {
    {SpecialAnimations::NONE, "NONE"}, {SpecialAnimations::LISTENING, "LISTENING"},
    {SpecialAnimations::WORRIED, "WORRIED"}, {SpecialAnimations::CLAPPING, "CLAPPING"},
    {SpecialAnimations::HAPPY_JOY, "HAPPY_JOY"}, {SpecialAnimations::WAITING, "WAITING"},
    {SpecialAnimations::TALKING_ASKING, "TALKING_ASKING"}, {SpecialAnimations::ANGRY, "ANGRY"},
    {SpecialAnimations::TALKING_CELLPHONE, "TALKING_CELLPHONE"}, {SpecialAnimations::EXCITED, "EXCITED"},
    {SpecialAnimations::HOLDING_HEAD, "HOLDING_HEAD"}, {SpecialAnimations::PROUD, "PROUD"},
    {SpecialAnimations::PALM_FACE, "PALM_FACE"}, {SpecialAnimations::LOST_UNHAPPY, "LOST_UNHAPPY"},
    {SpecialAnimations::SAD_UPSET, "SAD_UPSET"}, {SpecialAnimations::SHOCKED, "SHOCKED"},
    {SpecialAnimations::THANKFULL, "THANKFULL"}, {SpecialAnimations::SERVING, "SERVING"},
    {SpecialAnimations::THOUGHTFULL, "THOUGHTFULL"}, {SpecialAnimations::THINKING, "THINKING"},
    {SpecialAnimations::LOOKING_HANDS_IDLE, "LOOKING_HANDS_IDLE"}, {SpecialAnimations::TIRED, "TIRED"},
    {SpecialAnimations::PAIN, "PAIN"}, {SpecialAnimations::SLIP, "SLIP"},
    {SpecialAnimations::TALKING_EXPLAINATION, "TALKING_EXPLAINATION"},
    {SpecialAnimations::ASKING_EXPLAINING, "ASKING_EXPLAINING"}, {SpecialAnimations::WORKING, "WORKING"},
    {SpecialAnimations::TAKING_PICTURES, "TAKING_PICTURES"}, {SpecialAnimations::COOKING, "COOKING"},
    {SpecialAnimations::CLEANING, "CLEANING"},
};
// clang-format on
inline constexpr engine::EnumTable<SpecialAnimations> kSpecialAnimationsTable{"SpecialAnimations",
                                                                              kSpecialAnimationsNames};
// The argument serves to pick the overload by its type; its value is not read. Generic code can
// therefore reach the table from the enum type alone.
constexpr const engine::EnumTable<SpecialAnimations>& EnumTableOf(SpecialAnimations) { return kSpecialAnimationsTable; }

/// The member named exactly `name` (numbers are not names); none otherwise.
inline std::optional<SpecialAnimations> FindSpecialAnimation(std::string_view name) {
    // The comparison is case-sensitive and stops at the first match: "WORRIED" gives the member
    // with value 2, while "worried" and "2" match no row.
    for (const auto& entry : kSpecialAnimationsNames)
        if (entry.name == name)
            return entry.value;
    // Empty text ends here too, since no row has an empty name.
    return std::nullopt;
}

/// The animator layer of each character's special animations.
enum class CharacterLayerIndex { Corvin = 3, Dario = 4, Fixer = 5, Nella = 6, Odessa = 7, Orrin = 8 };

// One row for each layer from 3 to 8; a character added to the enum needs its row here as well.
inline constexpr engine::EnumName<CharacterLayerIndex> kCharacterLayerIndexNames[] = {
    {CharacterLayerIndex::Corvin, "Corvin"}, {CharacterLayerIndex::Dario, "Dario"},
    {CharacterLayerIndex::Fixer, "Fixer"},   {CharacterLayerIndex::Nella, "Nella"},
    {CharacterLayerIndex::Odessa, "Odessa"}, {CharacterLayerIndex::Orrin, "Orrin"}};
inline constexpr engine::EnumTable<CharacterLayerIndex> kCharacterLayerIndexTable{"CharacterLayerIndex",
                                                                                  kCharacterLayerIndexNames};
// Overloads the function of the same name above, so both enums are looked up in the same way.
constexpr const engine::EnumTable<CharacterLayerIndex>& EnumTableOf(CharacterLayerIndex) {
    return kCharacterLayerIndexTable;
}
