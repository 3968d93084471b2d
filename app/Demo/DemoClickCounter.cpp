/*
 * Connects a Button's click event to a counter, then writes the new count to the log and, when one
 * is set, to a text label.
 */
#include "app/Demo/DemoClickCounter.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

ENGINE_REGISTER(DemoClickCounter) { type.Field("label", &DemoClickCounter::label); }

void DemoClickCounter::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.Add(*this, &DemoClickCounter::OnClick);
}

void DemoClickCounter::OnClick() {
    // Counts before the text is built, so the first click already shows "Pressed 1 time".
    ++clicks;
    engine::Log::Info(fmt::format("Demo: button pressed ({})", clicks));
    if (engine::Text* text = label.Get())
        text->SetText(LabelFor(clicks));
}

std::string DemoClickCounter::LabelFor(int count) {
    if (count == 0)
        return "Press me";
    return fmt::format("Pressed {} {}", count, count == 1 ? "time" : "times");
}
