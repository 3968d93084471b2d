#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Checks for names that come from data (bundle, item, area, language, character names) and
/// become one part of a file path. Only what could make the path reach somewhere else, or
/// name a different file than the text suggests, is refused.

/// Why `name` cannot be one path component, or null when it can. Refused: empty text, "." and
/// "..", '/', '\\', NUL, and white space at either end (a data typo that would name another file).
const char* PathComponentProblem(std::string_view name);

/// Whether `name` is a single, plain path component (see `PathComponentProblem`).
bool IsSinglePathComponent(std::string_view name);

/// Why `path` is not a relative path inside its root folder, or null when it is: parts are
/// separated by '/', each a single path component (so no "..", no empty part, no backslash),
/// and the path does not start with '/'. The empty text is refused too.
const char* RelativePathProblem(std::string_view path);

/// `folder / name` when `name` is a single path component; otherwise logs an error naming
/// `what` (such as "bundle") and the refused name, and gives none.
std::optional<std::filesystem::path> JoinPathPart(const std::filesystem::path& folder, std::string_view name,
                                                  std::string_view what);

/// `text` in double quotes for a log line, with quotes, backslashes and control bytes escaped,
/// so that names from data cannot forge or split log lines.
std::string QuoteForLog(std::string_view text);

} // namespace engine
