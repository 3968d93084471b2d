#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace engine {

class Graphic;
class Text;

/// A one-line text entry. A click focuses it; while focused it takes typed text each frame
/// from Input: the frame's typed text (`TypedText::inputString`, any character) appends; in a frame
/// without typed text the letter keys (lower case: Input has no shift state), digits and space
/// do. Backspace deletes the last character, Return ends the edit, Escape ends it and restores
/// the text it had when focused. Pressing elsewhere ends the edit too. `AppendText` types any text.
/// `characterLimit` (0: none) counts characters, not bytes. `textComponent` shows the text and
/// `placeholder` shows while it is empty.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
    ENGINE_OBJECT(InputField, Selectable)

public:
    InputField() = default;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    const std::string& text() const { return content; }
    /// Sets the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    int characterLimit() const { return limit; }
    void SetCharacterLimit(int value);
    bool isFocused() const { return focused; }

    void ActivateInputField();
    /// Ends the edit: raises onEndEdit with the text.
    void DeactivateInputField();
    /// Types `utf8` at the end, as far as the limit allows.
    void AppendText(std::string_view utf8);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string value, bool sendCallback);
    void UpdateLabel();

    std::string content;
    int limit = 0;
    bool focused = false;
    std::string original; // the text when the edit began (Escape restores it)
};

} // namespace engine
