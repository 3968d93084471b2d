#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZLTData::Final {

/// A parameter list kept as two parallel lists, with a dictionary view built from them.
class Parameters {
public:
    /// The parameter names of cut-scene commands, each equal to its own name.
    struct ParamKeys {
        static constexpr std::string_view RotationY = "RotationY";
        static constexpr std::string_view LocatorName = "LocatorName";
        static constexpr std::string_view CharacterName = "CharacterName";
        static constexpr std::string_view ParellelWalk = "ParellelWalk";
        static constexpr std::string_view LocatorAreaId = "LocatorAreaId";
        static constexpr std::string_view Duration = "Duration";
        static constexpr std::string_view ZoomLevel = "ZoomLevel";
        static constexpr std::string_view TaskGroupId = "TaskGroupId";
        static constexpr std::string_view TaskParameter = "TaskParameter";
        static constexpr std::string_view AnimationName = "AnimationName";
        static constexpr std::string_view DialogId = "DialogId";
        static constexpr std::string_view ItemId = "ItemId";
        static constexpr std::string_view Instant = "Instant";
        static constexpr std::string_view Rotation = "Rotation";
        static constexpr std::string_view AutoRotation = "AutoRotation";
        static constexpr std::string_view PrefabName = "PrefabName";
        static constexpr std::string_view SkinSetId = "SkinSetId";
        static constexpr std::string_view Id = "Id";
        static constexpr std::string_view FoodId = "FoodId";
        static constexpr std::string_view CharacterId = "CharacterId";
        static constexpr std::string_view Speed = "Speed";
        static constexpr std::string_view StateName = "StateName";
        static constexpr std::string_view TransitionDuration = "TransitionDuration";
        static constexpr std::string_view AreaId = "AreaId";
        static constexpr std::string_view Visible = "Visible";
        static constexpr std::string_view IsHideMode = "IsHideMode";
        static constexpr std::string_view TextDuration = "TextDuration";
        static constexpr std::string_view BubbleName = "BubbleName";
        static constexpr std::string_view TranslationKey = "TranslationKey";
        static constexpr std::string_view Index = "Index";
        static constexpr std::string_view LocatorNames = "LocatorNames";
        static constexpr std::string_view LocatorAreaIds = "LocatorAreaIds";
        static constexpr std::string_view PetName = "PetName";
        static constexpr std::string_view Durations = "Durations";
        static constexpr std::string_view AnimationNames = "AnimationNames";
        static constexpr std::string_view FirstKey = "FirstKey";
        static constexpr std::string_view SecondKey = "SecondKey";
        static constexpr std::string_view FirstAnchor = "FirstAnchor";
        static constexpr std::string_view FirstBubbleX = "FirstBubbleX";
        static constexpr std::string_view FirstBubbleY = "FirstBubbleY";
        static constexpr std::string_view SecondAnchor = "SecondAnchor";
        static constexpr std::string_view ArrowRotation = "ArrowRotation";
        static constexpr std::string_view SecondBubbleX = "SecondBubbleX";
        static constexpr std::string_view SecondBubbleY = "SecondBubbleY";
        static constexpr std::string_view ArrowXPosition = "ArrowXPosition";
        static constexpr std::string_view ArrowYPosition = "ArrowYPosition";
        static constexpr std::string_view DelayBetween = "DelayBetween";
        static constexpr std::string_view EmotionName = "EmotionName";
        static constexpr std::string_view BubbleNames = "BubbleNames";
        static constexpr std::string_view Name = "Name";
        static constexpr std::string_view Active = "Active";
        static constexpr std::string_view TextureName = "TextureName";
        static constexpr std::string_view MaxDuration = "MaxDuration";
        static constexpr std::string_view MinDuration = "MinDuration";

        /// Every key, in declaration order.
        static constexpr std::array<std::string_view, 54> All = {
            RotationY,     LocatorName,    CharacterName,  ParellelWalk,   LocatorAreaId,      Duration,
            ZoomLevel,     TaskGroupId,    TaskParameter,  AnimationName,  DialogId,           ItemId,
            Instant,       Rotation,       AutoRotation,   PrefabName,     SkinSetId,          Id,
            FoodId,        CharacterId,    Speed,          StateName,      TransitionDuration, AreaId,
            Visible,       IsHideMode,     TextDuration,   BubbleName,     TranslationKey,     Index,
            LocatorNames,  LocatorAreaIds, PetName,        Durations,      AnimationNames,     FirstKey,
            SecondKey,     FirstAnchor,    FirstBubbleX,   FirstBubbleY,   SecondAnchor,       ArrowRotation,
            SecondBubbleX, SecondBubbleY,  ArrowXPosition, ArrowYPosition, DelayBetween,       EmotionName,
            BubbleNames,   Name,           Active,         TextureName,    MaxDuration,        MinDuration,
        };
    };

    /// The values of the `TaskGroupId` parameter.
    struct SubCutSceneGroups {
        static constexpr std::string_view AreaRenovated = "AreaRenovated";
        static constexpr std::string_view IntervalTrigger = "IntervalTrigger";
        static constexpr std::string_view NewAreaUnlocked = "NewAreaUnlocked";
    };

    std::vector<std::string> m_keys;
    std::vector<std::string> m_values;

    /// The dictionary view of the pairs. The kept view is reused while it holds at least as
    /// many entries as `m_keys` and no key that `m_keys` lacks; otherwise it is rebuilt from
    /// the pairs in order. Lists of unequal length pair up to the shorter one, and the first
    /// of a repeated key wins; either is reported once per rebuild as a warning.
    const std::map<std::string, std::string>& ToDictionary();

    /// The value of `key` through the view. Throws `std::out_of_range` naming the key when
    /// the view lacks it.
    const std::string& TheParameterValue(const std::string& key);
    /// Writes `value` under `key` in the view (added when missing); the lists are unchanged.
    void SetParameterValue(const std::string& key, std::string value);

    /// Equal pair lists; the view is a cache and does not count.
    friend bool operator==(const Parameters& a, const Parameters& b) {
        return a.m_keys == b.m_keys && a.m_values == b.m_values;
    }

private:
    std::optional<std::map<std::string, std::string>> keyValuePairs; // none until first asked
};

} // namespace ZLTData::Final
