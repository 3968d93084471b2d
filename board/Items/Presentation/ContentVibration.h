#pragma once

#include "engine/runtime/Behaviour.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Asks the device for a short vibration by logical name ("Destroying", ...).
class ContentVibration : public engine::Behaviour {
    ENGINE_OBJECT(ContentVibration, engine::Behaviour)

public:
    /// A logical name and how long the device vibrates for it.
    struct VibroClip {
        ENGINE_STRUCT(VibroClip)
        std::string name;
        std::int64_t duration = 0; // milliseconds
    };

    ContentVibration() = default;

    std::vector<VibroClip> clips; // template data

    void Awake() override;
    /// Requests the mapped vibration from `Vibration::main`; nothing for an unknown name or
    /// without a vibration service.
    void Shot(std::string_view clipName);

private:
    std::map<std::string, std::int64_t, std::less<>> _clips; // first entry of a name wins
};
