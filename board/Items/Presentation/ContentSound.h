#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class ContentVibration;

/// Plays a piece's sounds by logical name ("Destroying", "Landing", ...) through the scene's
/// sound manager, and its vibration of the same name. With `onlyDuringSession` it is silent
/// unless a session is playing, so a board being built or a level map makes no noise.
class ContentSound : public engine::Behaviour {
    ENGINE_OBJECT(ContentSound, engine::Behaviour)

public:
    /// A logical name and the sound manager's effect it plays.
    struct Sound {
        ENGINE_STRUCT(Sound)
        std::string name;
        std::string clip; // an effect's full name in `AudioAssistant::sounds`
    };

    ContentSound() = default;

    // --- Settings (template data) ---
    std::vector<Sound> clips;
    bool onlyDuringSession = true;

    engine::Ref<ContentVibration> vibration; // the object's own; null when it has none

    /// Maps the names and finds the object's vibration component.
    void Awake() override;
    /// Shoots the mapped effect once (`AudioAssistant::Shot`), then the vibration of that name.
    void Play(std::string_view clipName);
    /// The sorted, distinct names the object's `ISounded` components declare.
    std::vector<std::string> GetClipNames() const;

private:
    std::map<std::string, std::string, std::less<>> _clips; // first entry of a name wins
};
