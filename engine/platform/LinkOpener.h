#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Hands an allowed external link to the system. `Application::OpenURL` checks every link
/// before it gets here, so an opener never sees a refused scheme.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    /// Opens `url` as it is. False, with the reason in `error`, when the system could not.
    virtual bool Open(const std::string& url, std::string& error) = 0;
};

/// The headless opener: opens nothing and keeps every link it was handed, byte for byte.
class RecordingLinkOpener final : public LinkOpener {
public:
    bool Open(const std::string& url, std::string& error) override;
    const std::vector<std::string>& Links() const { return links; }
    void Clear() { links.clear(); }

private:
    std::vector<std::string> links;
};

/// The window opener: SDL_OpenURL, which gives the URL to the desktop's link handler as one
/// argument of its own; no command line is built from the text and no shell reads it.
class SdlLinkOpener final : public LinkOpener {
public:
    bool Open(const std::string& url, std::string& error) override;
};

/// Why `url` may not be opened, or null when it may. Allowed: "https://" followed by a host,
/// and "market:" or "itms-apps:" followed by anything (the store apps' own links); schemes in
/// any letter case. Refused: every other scheme (http:, file:, javascript:, intent:, ...),
/// text without a scheme, control characters and spaces (never part of a valid link), and
/// links longer than `kMaxLinkLength`. Everything else, shell metacharacters included, is
/// passed on unchanged.
const char* LinkProblem(std::string_view url);

inline constexpr std::size_t kMaxLinkLength = 8192;

} // namespace engine
