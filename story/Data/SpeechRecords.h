#pragma once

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
};

} // namespace Final

struct DialogueData {
    std::string id;
    std::string DialogueType; // "PRE" before the task, "POST" after it, compared exactly
    std::string DialogueId;
    std::vector<Final::Speech> speechs;
    friend bool operator==(const DialogueData&, const DialogueData&) = default;
};

/// A task's dialogue scenes.
struct DialogRoot : ExportHeader {
    std::vector<DialogueData> Dialogs;
    friend bool operator==(const DialogRoot&, const DialogRoot&) = default;
};

} // namespace ZLTData
