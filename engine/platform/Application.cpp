/*
 * Keeps the process-wide facts about the app and the device, and opens links. All of it lives in
 * one state object behind static accessors. Language and reachability are looked up in layers: a
 * value set at run time wins, then the platform settings, then a built-in default. Links go
 * through a replaceable opener, and each attempt is recorded whether it succeeds or not.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/base/TextCase.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/runtime/Runtime.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#ifndef BISTRO_VERSION
// Used only when the build does not define the version itself.
#define BISTRO_VERSION "1.0.0"
#endif

namespace engine {
namespace {

// An empty optional means "not set here", which sends the getter on to the platform settings. The
// opener is never null: it starts as a recording one, and SetLinkOpener keeps it so.
struct ApplicationState {
    Application::ProductInfo product{"Bistro", BISTRO_VERSION, "Bistro Team", "org.bistro.game"};
    std::optional<SystemLanguage> language;
    PlatformKind platform = PlatformKind::Desktop;
    std::optional<NetworkReachability> reachability;
    bool runInBackground = false;
    std::shared_ptr<LinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    std::vector<Application::LinkRequest> links;
};

// Built on first use, so it is ready even for calls made during static initialization of other
// sources.
ApplicationState& S() {
    static ApplicationState state;
    return state;
}

struct LocaleLanguage {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes (and the old ones some systems still use: iw, in, no) of the languages the
// enumeration names. Chinese is told apart by its region or script below.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

} // namespace

const std::string& Application::productName() { return S().product.productName; }
const std::string& Application::version() { return S().product.version; }
const std::string& Application::companyName() { return S().product.companyName; }
const std::string& Application::identifier() { return S().product.identifier; }
// Replaces all four strings at once. The getters return references into this state, so a reference
// kept across this call reads the new text.
void Application::SetProductInfo(ProductInfo info) { S().product = std::move(info); }

// Fixed at compile time by BISTRO_DEV_BUILD; nothing at run time changes it.
bool Application::isDevelopmentBuild() {
#ifdef BISTRO_DEV_BUILD
    return true;
#else
    return false;
#endif
}

// The environment is not consulted here. A caller that wants the detected language has to pass the
// result of DetectSystemLanguage on itself.
SystemLanguage Application::systemLanguage() {
    if (S().language)
        return *S().language;
    return PlatformSettings::Current().device.language.value_or(SystemLanguage::English);
}

void Application::SetSystemLanguage(SystemLanguage language) { S().language = language; }

// Cuts the codeset and modifier, lowercases the rest and splits it at the first separator:
// "pt_BR.UTF-8" becomes "pt_br", then code "pt" and rest "br", which gives Portuguese. The region
// matters only for Chinese.
SystemLanguage Application::LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; also "zh-Hant-TW" style tags.
    const std::string lower = LowerCase(locale.substr(0, locale.find_first_of(".@")));
    // Without a separator this is npos, so the code below takes the whole string and the rest is
    // left empty.
    const std::size_t split = lower.find_first_of("_-");
    const std::string code = lower.substr(0, split);
    const std::string rest = split == std::string::npos ? std::string() : lower.substr(split + 1);
    // The script is tested before the region, so "zh-Hans-HK" is simplified although HK alone
    // means traditional. Regions are compared whole: "zh_TW" leaves "tw" and matches, while
    // "zh-Hant-TW" leaves "hant-tw" and is caught by its script. Other regions, such as "zh_SG",
    // count as simplified.
    if (code == "zh") {
        if (rest.empty())
            return SystemLanguage::Chinese;
        if (rest.find("hans") != std::string::npos)
            return SystemLanguage::ChineseSimplified;
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    // The codes in the table are lowercase and must match exactly; names such as "C" or "POSIX"
    // match none and end as Unknown.
    for (const LocaleLanguage& entry : kLocaleLanguages)
        if (entry.code == code)
            return entry.language;
    return SystemLanguage::Unknown;
}

// Follows the usual POSIX precedence, LC_ALL first. An empty variable counts as unset, but the
// first one with text decides: LC_ALL=C gives Unknown even when LANG names a language.
SystemLanguage Application::DetectSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageOfLocale(value);
    }
    return SystemLanguage::Unknown;
}

PlatformKind Application::platform() { return S().platform; }
void Application::SetPlatform(PlatformKind kind) { S().platform = kind; }
// Exact opposite of isEditor: desktop counts as the editor, and any other platform as mobile.
bool Application::isMobilePlatform() { return S().platform != PlatformKind::Desktop; }
bool Application::isEditor() { return S().platform == PlatformKind::Desktop; }

// With neither an override nor a setting the device counts as online over a local network; no real
// connection is probed.
NetworkReachability Application::internetReachability() {
    if (S().reachability)
        return *S().reachability;
    return PlatformSettings::Current().device.internetReachability.value_or(
        NetworkReachability::ReachableViaLocalAreaNetwork);
}

void Application::SetInternetReachability(NetworkReachability value) { S().reachability = value; }

bool Application::runInBackground() { return S().runInBackground; }
void Application::SetRunInBackground(bool value) { S().runInBackground = value; }

// The link is checked first, and only one without a problem reaches the opener. Either way exactly
// one record is added to the list, with the reason filled in on failure, and the result tells
// whether the link was opened.
bool Application::OpenURL(std::string_view url) {
    ApplicationState& s = S();
    LinkRequest request{std::string(url), false, {}};
    // A null answer means the link is acceptable; otherwise the text says what is wrong with it.
    if (const char* problem = LinkProblem(url)) {
        request.problem = problem;
        Log::Error("application: refused to open the link " + QuoteForLog(url) + ": " + problem);
        s.links.push_back(std::move(request));
        return false;
    }
    std::string error;
    request.opened = s.opener->Open(request.url, error);
    if (!request.opened) {
        // The opener may fail without giving a reason, so a general one is recorded to keep a
        // failed request from having an empty problem.
        request.problem = error.empty() ? "the system could not open it" : error;
        Log::Error("application: could not open the link " + QuoteForLog(url) + ": " + request.problem);
    } else {
        Log::Info("application: opened the link " + QuoteForLog(url));
    }
    s.links.push_back(std::move(request));
    // Read from the stored record, because the local request has just been moved from.
    return s.links.back().opened;
}

// Null restores a recording opener, so OpenURL and linkOpener can dereference the pointer without
// a check.
void Application::SetLinkOpener(std::shared_ptr<LinkOpener> opener) {
    S().opener = opener ? std::move(opener) : std::make_shared<RecordingLinkOpener>();
}

LinkOpener& Application::linkOpener() { return *S().opener; }

// This is the live list, not a copy: a later OpenURL adds to it and may move its elements, so
// don't keep references to single records.
const std::vector<Application::LinkRequest>& Application::linkRequests() { return S().links; }

// Only passes the request to the runtime, so callers must not count on the process ending at this
// call.
void Application::Quit() {
    Log::Info("application: quit requested");
    Runtime::RequestQuit();
}

} // namespace engine
