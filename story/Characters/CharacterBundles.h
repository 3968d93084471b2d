#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
} // namespace engine

class GameFlowManager;

/// Story characters made from their bundles: the bundle of a character is the file
/// <streaming assets>/<platform folder>/characters/<name in lower case>, and its asset is the
/// name in lower case. Loaded bundles are kept in the controller's `LoadedBundles` under the
/// asset name and reused; the characters made are listed in its `CharactersOnScene`.
class CharacterBundles {
public:
    static constexpr const char* kNotLoaded = "Character PRefab Not Loaded.";

    /// What a `CreateCaracter` run hands back: the character (null until made, and when it
    /// could not be made), the loader's progress (0..1) and whether the run has ended.
    struct Made {
        engine::Ref<engine::GameObject> character;
        float progress = 0.0f;
        bool done = false;
    };

    /// The bundle file of `characterName`; none, with an error in the log, when the name is not
    /// a single path component (a name from data never reaches outside the bundle folder).
    static std::optional<std::filesystem::path> CharacterPath2(std::string_view characterName);

    /// The listed character of that name (letter case ignored; destroyed entries are dropped
    /// first), named again; otherwise one made from its bundle, named after the character and
    /// listed. Without an asset it logs `kNotLoaded` and `result->character` stays null.
    /// Steps frame by frame while a bundle request runs (phones load through a web request).
    /// `LocatorName` is not used. Nothing without a live controller.
    static engine::Routine CreateCaracter(engine::Ref<GameFlowManager> owner, std::string characterName,
                                          std::string LocatorName, std::shared_ptr<Made> result);

    /// The listed character named `characterName` (letter case ignored); null when none.
    static engine::GameObject* GetCharacter(GameFlowManager& owner, std::string_view characterName);
};
