#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

/// The registry of dump kinds for `dump WHAT` and `expect WHAT.PATH ...`. The engine's dumps
/// (scene, log, routines) are installed by the application; game layers install theirs
/// (page, session, board, ...) through their installers in app/.
class Dumps {
public:
    /// Returns the dump's fields as a JSON object, read from the current state on every call.
    using Builder = std::function<nlohmann::ordered_json()>;

    /// Adds a kind. Throws std::logic_error when the name is taken or is not a single word
    /// without dots (it is the first segment of an `expect` path).
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    /// In the order registered.
    static std::vector<std::string> Names();

    /// {"dump": name, ...fields}. A builder that returns something other than an object has
    /// it under "value". Throws std::out_of_range for an unknown kind; a builder's exception
    /// passes through.
    static nlohmann::ordered_json Make(const std::string& name);
};
