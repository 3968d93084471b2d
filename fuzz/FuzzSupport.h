#pragma once

// What every fuzz target needs: a quiet log, a failure that stops the run with the input's
// story, and a scratch folder for readers that take a file rather than text.

#include "engine/base/Log.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

/// Reports a broken promise of the code under test and aborts, which libFuzzer records as a crash.
[[noreturn]] inline void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

/// Keeps the expected warnings of refused inputs off standard error; cheap enough to call for
/// every input.
inline void QuietLog() { engine::Log::SetEchoToStderr(false); }

/// A new empty folder under the temporary folder, kept for the whole run.
inline std::filesystem::path MakeScratchFolder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        Fail("mkdtemp", pattern);
    return pattern;
}

/// Writes `text` as the whole file, replacing it.
inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        Fail("cannot write the scratch file", file.string());
}

/// Empties `folder`, keeping the folder itself.
inline void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace fuzz
