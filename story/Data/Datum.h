/*
 * Holds cut scenes in their converted form: a root carries a list of cut scenes, and each cut
 * scene owns its commands by value. `Cutscene::FromRaw` scans the whole raw command table, picks
 * the rows that belong to one cut scene and passes each to `Datum::FromRaw`, so nothing here
 * points back into the raw rows after conversion. Equality is defaulted at each level, so
 * comparing two roots also compares the cut scenes and commands beneath them. The command names
 * are compile-time constants gathered in one array.
 */
#pragma once

#include "story/Data/RawFwd.h"
#include "story/Data/ZLTDataTypes.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZLTData {

namespace Final {

/// One cut-scene command.
struct Datum {
    /// The command names a cut scene may use, each equal to its own name.
    struct CommandNames {
        // The literal is what `commandName` holds, so its spelling and case matter, while the
        // constant's own name does not reach the data. A name added to this list also needs an
        // entry in `All` and a larger array size: 54 entries with size 53 fail to compile, while
        // size 54 with 53 entries leaves an empty name at the end.
        static constexpr std::string_view CharacterCreateAndSet = "CharacterCreateAndSet";
        static constexpr std::string_view CameraToPoint = "CameraToPoint";
        static constexpr std::string_view CameraZoomTo = "CameraZoomTo";
        static constexpr std::string_view CharacterLookAt = "CharacterLookAt";
        static constexpr std::string_view SubCutscene = "SubCutscene";
        static constexpr std::string_view CharacterPlayAnimation = "CharacterPlayAnimation";
        // Begins with the whole of `CharacterWalkTo`, so the two can be told apart only by
        // comparing full strings.
        static constexpr std::string_view CharacterWalkToWithCamera = "CharacterWalkToWithCamera";
        static constexpr std::string_view StartDialog = "StartDialog";
        static constexpr std::string_view CharacterSit = "CharacterSit";
        static constexpr std::string_view CharacterRotate = "CharacterRotate";
        static constexpr std::string_view PlayerNameEnter = "PlayerNameEnter";
        static constexpr std::string_view StartMatch3 = "StartMatch3";
        static constexpr std::string_view CutsceneWait = "CutsceneWait";
        static constexpr std::string_view PlayCustomMapAnimation = "PlayCustomMapAnimation";
        static constexpr std::string_view CharacterWalkTo = "CharacterWalkTo";
        // Differs from `StartSkinSelection` only by the `Set` in the middle.
        static constexpr std::string_view StartSkinSetSelection = "StartSkinSetSelection";
        static constexpr std::string_view CreateNewspaper = "CreateNewspaper";
        static constexpr std::string_view CharacterPutDish = "CharacterPutDish";
        static constexpr std::string_view FoodUnlock = "FoodUnlock";
        static constexpr std::string_view StartSkinSelection = "StartSkinSelection";
        static constexpr std::string_view CharacterUnlock = "CharacterUnlock";
        static constexpr std::string_view CharacterCustomWalkTo = "CharacterCustomWalkTo";
        static constexpr std::string_view ShowCafe = "ShowCafe";
        static constexpr std::string_view CharacterDestroy = "CharacterDestroy";
        static constexpr std::string_view SetBase = "SetBase";
        static constexpr std::string_view SomeTimeLaterTransition = "SomeTimeLaterTransition";
        static constexpr std::string_view AnimateItem = "AnimateItem";
        // This text is a prefix of `CharacterSpeechBalloon` and `CharacterSpeechOnClick`; a prefix
        // test would take all three for the same command.
        static constexpr std::string_view CharacterSpeech = "CharacterSpeech";
        static constexpr std::string_view CharacterSpeechBalloon = "CharacterSpeechBalloon";
        static constexpr std::string_view CharacterWave = "CharacterWave";
        static constexpr std::string_view CompleteRepair = "CompleteRepair";
        static constexpr std::string_view PetNameEnter = "PetNameEnter";
        static constexpr std::string_view CharacterShow = "CharacterShow";
        static constexpr std::string_view SetRepairIndex = "SetRepairIndex";
        static constexpr std::string_view CharacterRandomWalkTo = "CharacterRandomWalkTo";
        static constexpr std::string_view MakeMatch3Conclusion = "MakeMatch3Conclusion";
        static constexpr std::string_view CharacterSpeechOnClick = "CharacterSpeechOnClick";
        static constexpr std::string_view CollectEarning = "CollectEarning";
        static constexpr std::string_view CameraShake = "CameraShake";
        static constexpr std::string_view CharacterCustomSit = "CharacterCustomSit";
        static constexpr std::string_view CharacterStand = "CharacterStand";
        static constexpr std::string_view CharacterRandomPlayAnimation = "CharacterRandomPlayAnimation";
        static constexpr std::string_view SetSkin = "SetSkin";
        static constexpr std::string_view PointItem = "PointItem";
        static constexpr std::string_view CharacterRandomCreate = "CharacterRandomCreate";
        static constexpr std::string_view BlinkItem = "BlinkItem";
        static constexpr std::string_view CharacterStopAnimation = "CharacterStopAnimation";
        static constexpr std::string_view CharacterEmotion = "CharacterEmotion";
        static constexpr std::string_view CharacterRandomSpeech = "CharacterRandomSpeech";
        static constexpr std::string_view SetNavigationBlocker = "SetNavigationBlocker";
        static constexpr std::string_view CharacterSetTexture = "CharacterSetTexture";
        static constexpr std::string_view CustomerReady = "CustomerReady";
        // Sits at index 52 of `All`; a name added after it goes at the end of the array too, which
        // keeps the declaration order.
        static constexpr std::string_view CharacterLeave = "CharacterLeave";

        /// Every name, in declaration order.
        static constexpr std::array<std::string_view, 53> All = {
            CharacterCreateAndSet,
            CameraToPoint,
            CameraZoomTo,
            CharacterLookAt,
            SubCutscene,
            CharacterPlayAnimation,
            CharacterWalkToWithCamera,
            StartDialog,
            CharacterSit,
            CharacterRotate,
            PlayerNameEnter,
            StartMatch3,
            CutsceneWait,
            PlayCustomMapAnimation,
            CharacterWalkTo,
            StartSkinSetSelection,
            CreateNewspaper,
            CharacterPutDish,
            FoodUnlock,
            StartSkinSelection,
            CharacterUnlock,
            CharacterCustomWalkTo,
            ShowCafe,
            CharacterDestroy,
            SetBase,
            SomeTimeLaterTransition,
            AnimateItem,
            CharacterSpeech,
            CharacterSpeechBalloon,
            CharacterWave,
            CompleteRepair,
            PetNameEnter,
            CharacterShow,
            SetRepairIndex,
            CharacterRandomWalkTo,
            MakeMatch3Conclusion,
            CharacterSpeechOnClick,
            CollectEarning,
            CameraShake,
            CharacterCustomSit,
            CharacterStand,
            CharacterRandomPlayAnimation,
            SetSkin,
            PointItem,
            CharacterRandomCreate,
            BlinkItem,
            CharacterStopAnimation,
            CharacterEmotion,
            CharacterRandomSpeech,
            SetNavigationBlocker,
            CharacterSetTexture,
            CustomerReady,
            CharacterLeave,
        };
    };

    // 0 for a null row, which a row whose own id is 0 gives as well.
    int id = 0;
    // `FromRaw` copies the text without checking it against `All`, so an unlisted name arrives
    // here unchanged.
    std::string commandName; // one of `CommandNames`
    std::vector<int> requirements;
    // A map holds one value per key and iterates in key order, so the order in which parameters
    // were added is not kept.
    std::map<std::string, std::string> parameters; // keyed by `Parameters::ParamKeys` names
    // Order counts for `requirements`, so {1, 2} and {2, 1} make two commands unequal.
    friend bool operator==(const Datum&, const Datum&) = default;

    /// Copies `id` and `commandName`; parameters and requirements stay empty. A null row gives
    /// an empty command.
    static Datum FromRaw(const Intermediate::Datum* item, const ZLT_Data_RAW& RawData);
};

} // namespace Final

/// A cut scene: its commands, run in list order.
struct Cutscene {
    int id = 0;
    // Rows are matched by this text, not by `id`: a row whose `CutsceneId` is "Intro" with spaces
    // around it joins the cut scene named "Intro". Two cut scenes with the same name each receive
    // their own copy of the same commands.
    std::string name; // the cut scene's identity
    std::string status;
    // Keeps the order of the raw command table, since `FromRaw` appends matches as it meets them
    // and does not sort: matches at table rows 1, 4 and 6 become indexes 0, 1 and 2. Empty when no
    // row matches.
    std::vector<Final::Datum> data;
    friend bool operator==(const Cutscene&, const Cutscene&) = default;

    /// The cut scene with the command rows whose trimmed `CutsceneId` equals its name. A null
    /// row gives an empty cut scene.
    static Cutscene FromRaw(const Intermediate::CutScene* item, const ZLT_Data_RAW& RawData);
};

// The defaulted comparison covers the `ExportHeader` base before the list, so two roots with equal
// cut scenes still differ when their headers do.
struct CutSceneRoot : ExportHeader {
    std::vector<Cutscene> Cutscenes;
    friend bool operator==(const CutSceneRoot&, const CutSceneRoot&) = default;
};

} // namespace ZLTData
