#pragma once

#include "engine/base/EnumTable.h"
#include "engine/platform/PlatformKind.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener;

/// The device's language, as the original engine names it (values are the stored numbers).
// clang-format off
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown,
};
// clang-format on

inline constexpr EnumName<SystemLanguage> kSystemLanguageNames[] = {
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Hindi, "Hindi"},
    {SystemLanguage::Unknown, "Unknown"},
};
inline constexpr EnumTable<SystemLanguage> kSystemLanguageTable{"SystemLanguage", kSystemLanguageNames};

/// Whether the internet can be reached, and how (the original engine's names).
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

inline constexpr EnumName<NetworkReachability> kNetworkReachabilityNames[] = {
    {NetworkReachability::NotReachable, "NotReachable"},
    {NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
    {NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"},
};
inline constexpr EnumTable<NetworkReachability> kNetworkReachabilityTable{"NetworkReachability",
                                                                          kNetworkReachabilityNames};

/// What the application knows about itself and the platform it runs on (the original engine's
/// `Application`): product metadata, build kind, language, platform kind, reachability,
/// running in the background, external links and quitting. Main thread only.
class Application {
public:
    struct ProductInfo {
        std::string productName;
        std::string version;
        std::string companyName;
        std::string identifier; // the store's application id ("market://details?id=...")
    };

    static const std::string& productName();
    static const std::string& version();
    static const std::string& companyName();
    static const std::string& identifier();
    /// Replaces the built-in product metadata (the app may set it from its build).
    static void SetProductInfo(ProductInfo info);

    /// True in builds made with BISTRO_DEV_BUILD.
    static bool isDevelopmentBuild();

    /// The device language: set by `SetSystemLanguage`, else the "language" of the platform
    /// settings file, else English (headless runs must not depend on the machine's locale).
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    /// The language of the user's locale (LC_ALL, then LC_MESSAGES, then LANG); the app uses
    /// it for a window run. Unknown when none is set or it names no language of the table.
    static SystemLanguage DetectSystemLanguage();
    /// The language of a POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt"); Unknown otherwise.
    static SystemLanguage LanguageOfLocale(std::string_view locale);

    /// Desktop unless the app set another kind (--platform).
    static PlatformKind platform();
    static void SetPlatform(PlatformKind kind);
    /// Android or iOS.
    static bool isMobilePlatform();
    /// The desktop run takes the original editor's paths (the update check is skipped there).
    static bool isEditor();

    /// Set by `SetInternetReachability`, else the platform settings file's "internetReachability",
    /// else reachable over the local network.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability value);

    /// Whether the game keeps running while the window is in the background (the window
    /// loop reads it). False until set.
    static bool runInBackground();
    static void SetRunInBackground(bool value);

    /// Opens an external link with the current opener, only for the schemes `LinkProblem`
    /// allows; any other link is refused with an error in the log. The text reaches the
    /// opener unchanged. Every request is recorded (see `linkRequests`). True when opened.
    static bool OpenURL(std::string_view url);
    /// The opener: headless a `RecordingLinkOpener` (the default), in a window an `SdlLinkOpener`.
    static void SetLinkOpener(std::shared_ptr<LinkOpener> opener);
    static LinkOpener& linkOpener();

    struct LinkRequest {
        std::string url;
        bool opened = false;
        std::string problem; // why it was refused or failed; empty when opened
    };
    /// Every `OpenURL` of the run, in order (tests, dumps).
    static const std::vector<LinkRequest>& linkRequests();

    /// Asks the frame loop to end the run (an orderly quit: the app saves and shuts down).
    static void Quit();
};

} // namespace engine
