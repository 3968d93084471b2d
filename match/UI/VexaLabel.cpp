/*
 * Builds a text from a phrase or a fixed string, replaces its "{key}" placeholders with current
 * game values and writes it to up to four text targets. Awake fills the word table, subscribes to
 * the item refresh and finds missing targets. UpdateLabel then runs on enable, on each item
 * refresh and, with `update` set, at intervals from Update. It gets each mask's value from
 * GetItemWord or GetWord and passes the finished text to Set.
 */
#include "match/UI/VexaLabel.h"

#include "engine/data/FieldCodec.h"
#include "engine/platform/Application.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"

#include "board/LevelDesign.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "match/SessionInfo.h"
#include "match/UI/ItemCounter.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/References/Reference.h"

#include <memory>
#include <optional>

using VexaLabelMask = VexaLabel::Mask;

ENGINE_STRUCT_REGISTER(VexaLabelMask) {
    type.Field("key", &VexaLabelMask::key).Field("value", &VexaLabelMask::value).Field("item", &VexaLabelMask::item);
}

ENGINE_REGISTER(VexaLabel) {
    type.Field("label", &VexaLabel::label)
        .Field("spriteLabelUI", &VexaLabel::spriteLabelUI)
        .Field("spriteLabel", &VexaLabel::spriteLabel)
        .Field("worldText", &VexaLabel::worldText)
        .Field("localized", &VexaLabel::localized)
        .Field("richText", &VexaLabel::richText)
        .Field("key", &VexaLabel::key)
        .Field("text", &VexaLabel::text)
        .Field("update", &VexaLabel::update)
        .Field("delay", &VexaLabel::delay)
        .Field("masks", &VexaLabel::masks);
}

// Shared by all labels. It stores functions rather than values, so each lookup reads the state of
// that moment; the transparent comparison lets GetWord search with a string_view without building
// a string.
std::map<std::string, std::function<std::string()>, std::less<>> VexaLabel::words;
bool VexaLabel::initialized = false;

namespace {

// Letters at the front of `text`: the run "^[A-Za-z]+" matches.
std::string_view LeadingLetters(std::string_view text) {
    // Compares plain ASCII ranges, so the result does not depend on the locale: "item:life" gives
    // "item", "7up" gives an empty view.
    std::size_t end = 0;
    while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') || (text[end] >= 'a' && text[end] <= 'z')))
        ++end;
    return text.substr(0, end);
}

// Splits "key:value" the way "^(?<key>[A-Za-z]+):(?<value>[A-Za-z]+)" does: both parts are
// runs of letters, anything after the value is ignored. False when the text does not start so.
bool SplitItemWord(std::string_view text, std::string_view& key, std::string_view& value) {
    // For example "item:coin5" splits into "item" and "coin", while "item", "item:" and ":coin"
    // are refused. The size test comes before the index, so a text of letters alone is not read
    // past its end.
    key = LeadingLetters(text);
    if (key.empty() || key.size() >= text.size() || text[key.size()] != ':')
        return false;
    value = LeadingLetters(text.substr(key.size() + 1));
    return !value.empty();
}

// The word's number as text, or "" when `source` has none.
template <class Source, class Read>
std::string NumberOf(const Source& source, Read read) {
    return source ? std::to_string(read(*source)) : std::string();
}

std::string OfSelected(int LevelDesign::*star) {
    // The member pointer picks the field: with level 12 selected, &LevelDesign::number gives "12";
    // with none selected the result is "".
    return NumberOf(LevelDesign::selected, [star](const LevelDesign& level) { return level.*star; });
}

} // namespace

// Called from Awake and from GetWord, so the table is filled even if a word is asked for before a
// label has awakened. The flag makes later calls return at once.
void VexaLabel::InitializeWords() {
    if (initialized)
        return;
    initialized = true;
    words["CurrentLevel"] = [] { return OfSelected(&LevelDesign::number); };
    words["CurrentScore"] = [] {
        return NumberOf(SessionInfo::current, [](const SessionInfo& s) { return s.GetScore(); });
    };
    words["FirstStarScore"] = [] { return OfSelected(&LevelDesign::firstStarScore); };
    words["SecondStarScore"] = [] { return OfSelected(&LevelDesign::secondStarScore); };
    words["ThirdStarScore"] = [] { return OfSelected(&LevelDesign::thirdStarScore); };
    words["BestScore"] = [] {
        const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
        // Both are needed, as the profile's score is looked up by the selected level's number.
        if (!user || !LevelDesign::selected)
            return std::string();
        return std::to_string(user->GetScore(LevelDesign::selected->number));
    };
    words["CurrentMoves"] = [] {
        return NumberOf(SessionInfo::current, [](const SessionInfo& s) { return s.GetMovesCount(); });
    };
    words["LifesCount"] = [] {
        return NumberOf(CurrentUser::main(), [](CurrentUser& user) { return user.Item(ItemID::life); });
    };
    words["ExtraLifesCount"] = [] { return std::to_string(Reference::Get("ExtraLifes")); };
    words["LifeTimer"] = [] {
        const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
        return user ? user->lifeSystem->GetTimer() : std::string();
    };
    // Names are matched character for character, including spelling and spaces, so a mask's value
    // must be written exactly like this.
    words["Curent User Level"] = [] {
        return NumberOf(CurrentUser::main(), [](const CurrentUser& user) { return user.level(); });
    };
    words["ProductName"] = [] { return engine::Application::productName(); };
    words["ProductVersion"] = [] { return engine::Application::version(); };
    words["ProductCompany"] = [] { return engine::Application::companyName(); };
}

void VexaLabel::Awake() {
    InitializeWords();
    // Subscribed once in Awake rather than in OnEnable, which would add another callback each time
    // the label is shown.
    ItemCounter::refresh().Add(engine::Ref<engine::Object>(this), [this] { UpdateLabel(); });
    if (!label)
        label = gameObject().GetComponent<engine::Text>();
    if (!worldText)
        worldText = gameObject().GetComponent<engine::TextMesh>();
}

void VexaLabel::OnEnable() { UpdateLabel(); }

void VexaLabel::Update() {
    if (!update)
        return;
    const float now = engine::Time::realtimeSinceStartup();
    // With a delay of 0.5 and the last refresh at 10.0, a frame at 10.4 is skipped and one at 10.6
    // refreshes and starts the next interval. OnEnable does not move lastTime, so an Update soon
    // after it may refresh again.
    if (now - lastTime < delay)
        return;
    lastTime = now;
    UpdateLabel();
}

void VexaLabel::UpdateLabel() {
    std::string result = localized ? LocalizationAssistant::GetPhrase(key) : text;
    // Masks apply in order to the same string, so a value inserted by one mask can itself hold a
    // placeholder that a later mask replaces.
    for (const Mask& mask : masks) {
        const std::string placeholder = "{" + mask.key + "}";
        // An item mask is its own word: its key, such as "item:life", names both the placeholder
        // and the item, and its value field is not read.
        const std::string value = mask.item ? GetItemWord(mask.key) : GetWord(mask.value);
        // The search resumes behind the inserted value, so a value containing its own placeholder
        // cannot loop forever. In "{a} of {a}" with value "7", the first replacement is at 0 and
        // the search goes on from 1.
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at + value.size()))
            result.replace(at, placeholder.size(), value);
    }
    Set(result);
}

// Writes only to the targets and leaves `text` and `key` alone, so a string passed in directly
// lasts until the next UpdateLabel.
void VexaLabel::Set(const std::string& value) {
    if (engine::Text* target = label.Get())
        target->SetText(value);
    if (engine::TextMesh* target = worldText.Get())
        target->text = value;
    if (engine::TextMesh* target = spriteLabel.Get())
        target->text = value;
    if (engine::Text* target = spriteLabelUI.Get())
        target->SetText(value);
}

// Set gives all targets the same string, so the first one present answers for the rest.
std::string VexaLabel::GetText() const {
    if (const engine::Text* target = label.Get())
        return target->text();
    if (const engine::TextMesh* target = worldText.Get())
        return target->text;
    if (const engine::TextMesh* target = spriteLabel.Get())
        return target->text;
    if (const engine::Text* target = spriteLabelUI.Get())
        return target->text();
    return {};
}

std::string VexaLabel::GetItemWord(std::string_view key) {
    std::string_view word;
    std::string_view value;
    // Two failures are kept apart: a key not shaped like "letters:letters" gives kNotAvailable,
    // while a well-formed one with another prefix or an unknown item gives kWrongKey.
    if (!SplitItemWord(key, word, value))
        return kNotAvailable;
    const std::optional<ItemID> id = kItemIDTable.Parse(value);
    if (word != "item" || !id)
        return kWrongKey;
    return ItemCounter::CountText(*id);
}

std::string VexaLabel::GetWord(std::string_view name) {
    InitializeWords();
    const auto found = words.find(name);
    // An unknown name gives kNotAvailable, whereas a known word whose source is absent, such as
    // CurrentScore without a session, gives "".
    return found == words.end() ? std::string(kNotAvailable) : found->second();
}
