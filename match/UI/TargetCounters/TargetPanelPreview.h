#pragma once

#include "match/LevelGoals/PreviewType.h"
#include "match/UI/TargetCounters/TargetPanel.h"

/// A goal panel for a level that is not being played: the selected level's goals as they are
/// asked for (`Target`), finished (`Complete`), or as the running session's goals stood when the
/// panel was filled (`Current`). Its counters are not kept up to date.
class TargetPanelPreview : public TargetPanel {
    ENGINE_OBJECT(TargetPanelPreview, TargetPanel)

public:
    TargetPanelPreview() = default;

    PreviewType type = PreviewType::Target; // template data, written "previewType"

    /// The preview counters of the selected level's goals: the current session's goals for
    /// `Current`, else the registered goal templates that some goal entry of the level names.
    /// Each goal is paired with the first entry of the same template. Empty without a selected
    /// level. Valid for the current call.
    std::vector<TargetCounter*> EmitCounters() override;
};
