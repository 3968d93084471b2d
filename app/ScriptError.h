#pragma once

#include <stdexcept>
#include <string>

/// A script command that cannot be carried out. The driver reports it with the script's
/// name and line and stops the script with exit code 2.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};
