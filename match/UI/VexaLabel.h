#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class TextMesh;
} // namespace engine

/// A label whose text holds placeholders in braces, each replaced by a named word of the game
/// ("CurrentMoves", "LifeTimer", "ProductName", ...) or by an item count ("{item:coin}"). It
/// re-reads its words when enabled, on every item counter refresh and, with `update`, every
/// `delay` seconds of real time.
class VexaLabel : public engine::Behaviour {
    ENGINE_OBJECT(VexaLabel, engine::Behaviour)

public:
    static constexpr const char* kNotAvailable = "{N/A}";  // a placeholder not of the item form
    static constexpr const char* kWrongKey = "{WrongKey}"; // an item word naming no item

    /// One placeholder of the text: "{" + key + "}" is replaced by the word named `value`, or
    /// with `item` by the item word `key` itself.
    struct Mask {
        ENGINE_STRUCT(Mask)
        std::string key;
        std::string value;
        bool item = false;
    };

    VexaLabel() = default;

    /// Word name -> its current text; "" when the word's source (session, level, profile) is
    /// missing. Filled once per run.
    static std::map<std::string, std::function<std::string()>, std::less<>> words;
    static bool initialized;

    // --- Settings (scene data) ---
    engine::Ref<engine::Text> label;           // the Text on the same object when unset
    engine::Ref<engine::Text> spriteLabelUI;   // a second UI text; set in data only
    engine::Ref<engine::TextMesh> spriteLabel; // a second world text; set in data only
    engine::Ref<engine::TextMesh> worldText;   // the TextMesh on the same object when unset
    bool localized = false;                    // the base text is the phrase of `key`
    bool richText = false;                     // not read
    std::string key;                           // phrase key
    std::string text;                          // literal base text
    bool update = false;                       // refresh every `delay` seconds of real time
    float delay = 0.2f;                        // seconds
    float lastTime = 0.0f;                     // real time of the last periodic refresh
    std::vector<Mask> masks;

    /// Fills the word table once, adds `UpdateLabel` to the item counters' refresh (bound to
    /// this label) and looks up the text targets on the object.
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// The base text with every mask's placeholder replaced, given to `Set`.
    void UpdateLabel();
    /// Gives `value` to every target that exists.
    void Set(const std::string& value);
    /// The text of the first target that exists; "" without one.
    std::string GetText() const;

    /// "item:NAME" gives the count of item NAME in the loaded profile ("0" without one); another
    /// "WORD:NAME", or a NAME that is no item, gives `kWrongKey`; anything else `kNotAvailable`.
    static std::string GetItemWord(std::string_view key);
    /// The current text of the word `name`; `kNotAvailable` for a name the table lacks.
    static std::string GetWord(std::string_view name);
    /// Fills `words` unless `initialized`.
    static void InitializeWords();
};
