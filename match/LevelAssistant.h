#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelDesign;

/// Knows how many levels exist, reads a level by number and selects it. In story mode it plays
/// the profile's current level at once; otherwise it shows the level list.
class LevelAssistant : public SingletonAssistant<LevelAssistant> {
    ENGINE_OBJECT(LevelAssistant, engine::Behaviour)

public:
    LevelAssistant() = default;

    inline static engine::Ref<LevelAssistant> instance;

    std::vector<std::shared_ptr<LevelDesign>> designs; // every level read so far
    int LevelCount = 0;

    /// Remembers itself and starts `LoadLevels`.
    void Awake() override;
    void OnDestroy() override;

    engine::Routine LoadLevels();
    /// The count text as a number of levels: trimmed; 0 when it is not a whole number >= 0.
    static int ParseCount(std::string_view text);
    /// Reads "Levels/count" into `LevelCount` (1000 when the resource is missing).
    void ReadCount();
    /// Selects the level and shows its popup (in story mode: starts it). A level that does not
    /// read leaves nothing selected; in story mode the story gets a failed return, else the
    /// level list shows.
    static void SelectDesign(int levelNumber);
    /// The level read from "Levels/level_" + eight digits; null when out of range or unreadable.
    std::shared_ptr<LevelDesign> GetDesign(int levelNumber);
    /// True once the count has been read.
    bool loaded() const { return countRead; }
    /// Why the last `GetDesign` gave no level; "" when it gave one.
    const std::string& lastError() const { return error; }
    void UpdateNumbers();

    static std::string ResourceName(int levelNumber);

    static constexpr const char* kCountResource = "Levels/count";
    static constexpr const char* kCountMissing = "File did not read";
    static constexpr int kDefaultCount = 1000;

private:
    std::string error;
    bool countRead = false;
};
