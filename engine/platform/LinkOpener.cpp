/*
 * Checks external links by their text alone and hands them to SDL or to a list in memory. The
 * check returns a fixed message for the first rule a link breaks, or null; the openers do not
 * repeat it, so it must run before them.
 */
#include "engine/platform/LinkOpener.h"

#include "engine/base/TextCase.h"

#include <SDL.h>

#include <cctype>
#include <string>

namespace engine {
namespace {

bool IsSchemeChar(char c) {
    // std::isalnum is undefined for negative values, which a plain char may hold for bytes above
    // 0x7F.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '+' || c == '-' || c == '.';
}

} // namespace

const char* LinkProblem(std::string_view url) {
    if (url.empty())
        return "the link is empty";
    if (url.size() > kMaxLinkLength)
        return "the link is too long";
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return "the link holds a space or a control character";
    }
    // RFC 3986: scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ':'.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return "the link has no scheme";
    for (std::size_t i = 1; i < colon; ++i)
        if (!IsSchemeChar(url[i]))
            return "the link has no scheme";
    const std::string scheme = LowerCase(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "https") {
        if (rest.substr(0, 2) != "//")
            return "an https link needs \"//\" and a host";
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        const std::size_t at = authority.rfind('@');
        const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        if (host.empty() || host.front() == ':')
            return "an https link needs a host";
        return nullptr;
    }
    if (scheme == "market" || scheme == "itms-apps") {
        if (rest.empty())
            return "the store link is empty after its scheme";
        return nullptr;
    }
    return "only https:, market: and itms-apps: links are opened";
}

bool RecordingLinkOpener::Open(const std::string& url, std::string& /*error*/) {
    links.push_back(url);
    return true;
}

bool SdlLinkOpener::Open(const std::string& url, std::string& error) {
    // SDL returns 0 on success and -1 on failure.
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    error = SDL_GetError();
    return false;
}

} // namespace engine
