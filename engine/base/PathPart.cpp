/*
 * Decides whether text may be used as one path component or as a relative path, and builds a path
 * only after that check. The checks return a reason as a constant string, with null for success,
 * and the relative check applies the component check to each part between slashes. They look at
 * the text alone and never touch the disk.
 */
#include "engine/base/PathPart.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

const char* PathComponentProblem(std::string_view name) {
    // Has to come first: front() and back() below are undefined on an empty view.
    if (name.empty())
        return "it is empty";
    if (name == "." || name == "..")
        return "it names a folder itself";
    for (char c : name) {
        if (c == '/' || c == '\\')
            return "it contains a path separator";
        if (c == '\0')
            return "it contains a NUL byte";
    }
    // White space inside a name is allowed.
    if (IsWhite(name.front()) || IsWhite(name.back()))
        return "it starts or ends with white space";
    return nullptr;
}

bool IsSinglePathComponent(std::string_view name) { return PathComponentProblem(name) == nullptr; }

const char* RelativePathProblem(std::string_view path) {
    if (path.empty())
        return "it is empty";
    if (path.front() == '/')
        return "it is absolute";
    // Backslashes are refused anywhere, also where they would only be part of a name: the
    // data was written on another system or is trying to hide a separator.
    if (path.find('\\') != std::string_view::npos)
        return "it contains a backslash";
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Tested ahead of the component check to give a clearer reason. Even "a/../b" is refused,
        // though it would stay inside the folder.
        if (part == "..")
            return "it leaves its folder (\"..\")";
        if (const char* problem = PathComponentProblem(part))
            return problem;
        if (slash == std::string_view::npos)
            return nullptr;
        // After a trailing slash start equals the path's length, where substr still works and
        // gives an empty part, so "a/" is refused just as "a//b" is.
        start = slash + 1;
    }
}

std::optional<std::filesystem::path> JoinPathPart(const std::filesystem::path& folder, std::string_view name,
                                                  std::string_view what) {
    if (const char* problem = PathComponentProblem(name)) {
        Log::Error(std::string("refused ") + std::string(what) + " name " + QuoteForLog(name) + ": " + problem);
        return std::nullopt;
    }
    // In std::filesystem an absolute right side replaces the left one; a name with a leading slash
    // has already been turned away above.
    return folder / std::filesystem::path(std::string(name));
}

std::string QuoteForLog(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        // char may be signed, and a negative value would pass the control test and give a negative
        // table index.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7f) {
            // A line feed comes out as \x0a. Bytes from 0x80 up are kept, so UTF-8 text stays
            // readable.
            out += "\\x";
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

} // namespace engine
