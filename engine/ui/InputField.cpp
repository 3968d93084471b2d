/*
 * Edits one line of UTF-8 text while focused and mirrors it into a label and a placeholder.
 * Clicking or selecting starts an edit, OnUpdateSelected then feeds keys and typed text in, and
 * Return, Escape, deselecting or disabling ends it. Text changes go through Set, which applies the
 * limit, refreshes the label and raises onValueChanged if asked to.
 */
#include "engine/ui/InputField.h"

#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/input/TypedText.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <utility>

namespace engine {

ENGINE_REGISTER(InputField) {
    type.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Property("text", &InputField::text, &InputField::SetTextWithoutNotify);
}

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), A9 masked with C0 gives 80,
// while C3 gives C0.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

std::size_t CountCharacters(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if (!IsContinuation(c))
            ++n;
    return n;
}

// The first `count` characters of `s`.
std::string_view Head(std::string_view s, std::size_t count) {
    // Stops at the lead byte after the last wanted character, so no character is split: the first
    // 2 characters of "aéb" take 3 bytes.
    std::size_t i = 0, seen = 0;
    while (i < s.size()) {
        if (!IsContinuation(s[i])) {
            if (seen == count)
                break;
            ++seen;
        }
        ++i;
    }
    return s.substr(0, i);
}

// The character a key types; 0 for keys that type nothing.
char Typed(KeyCode key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return static_cast<char>('a' + (k - static_cast<int>(KeyCode::A)));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)));
    if (key == KeyCode::Space)
        return ' ';
    return 0;
}

} // namespace

void InputField::Set(std::string value, bool sendCallback) {
    // The cut comes before the comparison, so typing into a full field yields the same text and
    // raises no event.
    if (limit > 0 && CountCharacters(value) > static_cast<std::size_t>(limit))
        value = std::string(Head(value, static_cast<std::size_t>(limit)));
    if (value == content)
        return;
    content = std::move(value);
    UpdateLabel();
    if (sendCallback)
        onValueChanged.Raise(content);
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }

void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::SetCharacterLimit(int value) {
    limit = value < 0 ? 0 : value;
    // Runs the current text through Set again; a lower limit may shorten it, and listeners are
    // then told.
    Set(content, true);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get())
        t->SetText(content);
    if (Graphic* p = placeholder.Get())
        p->SetEnabled(content.empty());
}

void InputField::ActivateInputField() {
    if (focused || !IsInteractable())
        return;
    // Set before Select: if selecting leads back here through OnSelect, the call returns at once
    // and `original` is not taken again.
    focused = true;
    original = content;
    if (EventSystem::currentSelectedGameObject() != &gameObject())
        Select();
}

void InputField::DeactivateInputField() {
    if (!focused)
        return;
    // Cleared before the event, so a listener that ends the edit again does not raise onEndEdit
    // twice.
    focused = false;
    onEndEdit.Raise(content);
}

void InputField::AppendText(std::string_view utf8) {
    if (!focused || utf8.empty())
        return;
    std::string next = content;
    next.append(utf8);
    Set(std::move(next), true);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (!focused)
        return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Restored before the edit ends, so onEndEdit reports the original text.
        Set(original, true);
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Backspace) && !content.empty()) {
        // Steps back over continuation bytes to the lead byte: "aé" has 3 bytes, cut goes from 2
        // to 1, and "a" remains.
        std::size_t cut = content.size() - 1;
        while (cut > 0 && IsContinuation(content[cut]))
            --cut;
        Set(content.substr(0, cut), true);
    }
    // Typed text carries what the keys mean (capitals, accents); the bare key state is read
    // only in a frame without any, so a letter that comes both ways is typed once.
    std::string typed = TypedText::inputString();
    if (typed.empty())
        for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Space); ++k) {
            const auto key = static_cast<KeyCode>(k);
            if (const char c = Typed(key); c != 0 && Input::GetKeyDown(key))
                typed.push_back(c);
        }
    // AppendText checks the focus again, which matters when a listener ended the edit during the
    // Backspace change above.
    AppendText(typed);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // The label and placeholder references are plain fields, so assigning them updates nothing;
    // enabling brings both in line with the text.
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

} // namespace engine
