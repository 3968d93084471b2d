#pragma once

#include "story/Data/RawFwd.h"
#include "story/Data/ZLTDataTypes.h"

#include <string>
#include <vector>

namespace ZLTData {

namespace Final {

struct Speaker {
    std::string speakerId;
    std::string speakerName; // name of the character's scene object
    std::string spriteName;
    std::string emotionPrefabName;
    SpeechSides side = SpeechSides::Left_1; // blank reads as Left_1
    friend bool operator==(const Speaker&, const Speaker&) = default;

    /// The speaker of a row, on `argSide` when that is not empty, else on the row's own side.
    /// A null row gives an empty speaker. Throws `RawConversionError` for a side that is not a
    /// `SpeechSides` name.
    static Speaker FromRaw(const Intermediate::Speaker* sp2, const std::string& argSide);
    /// Every speaker row, each on its own side.
    static std::vector<Speaker> FromRawCollection(const ZLT_Data_RAW& RawData);
};

/// One line of a dialogue.
struct Speech {
    int order = 0;
    std::string text;
    SpeechSides side = SpeechSides::Left_1; // blank reads as Left_1
    int IsPhoneActive = 0;
    std::vector<Speaker> speakersList;
    std::string BackgroundName;
    std::string TimeManagementId; // a serving event's FormatedId
    std::string BamMeterId;       // a progress-meter Id as decimal text
    std::string CutSceneId;       // a cut scene's name
    std::string PersonalLife;     // a personal-life Id as decimal text
    friend bool operator==(const Speech&, const Speech&) = default;

    /// The line with its speakers. A null row gives an empty line. Throws `RawConversionError`.
    static Speech FromRaw(const Intermediate::Speech* sp2, const ZLT_Data_RAW& RawData);
};

} // namespace Final

struct DialogueData {
    std::string id;
    std::string DialogueType; // "PRE" before the task, "POST" after it, compared exactly
    std::string DialogueId;
    std::vector<Final::Speech> speechs;
    friend bool operator==(const DialogueData&, const DialogueData&) = default;

    /// The scene with its lines in `Order`. A null row gives an empty scene.
    static DialogueData FromRaw(const Intermediate::Dialogue* dialogue, const ZLT_Data_RAW& RawData);
};

/// A task's dialogue scenes.
struct DialogRoot : ExportHeader {
    std::vector<DialogueData> Dialogs;
    friend bool operator==(const DialogRoot&, const DialogRoot&) = default;

    /// The dialogue scenes of task `taskId`, in `Id` order; the header stays empty.
    static DialogRoot FromRaw(int taskId, const ZLT_Data_RAW& RawData);
};

} // namespace ZLTData
