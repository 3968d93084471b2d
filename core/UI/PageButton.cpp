/*
 * Subscribes to the click of the button on the same object at wake-up, and from then on each click
 * asks the page assistant for the stored page.
 */
#include "core/UI/PageButton.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"

#include "core/UI/UIAssistant.h"

ENGINE_REGISTER(PageButton) {
    type.Field("page", &PageButton::page);
    type.Method("Open", &PageButton::Open);
}

void PageButton::Awake() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("PageButton: " + engine::QuoteForLog(gameObject().GetName()) +
                             " has no button, so nothing opens the page " + engine::QuoteForLog(page) + ".");
        return;
    }
    button->onClick.Add(*this, &PageButton::Open);
}

void PageButton::Open() {
    // Looked up on each click, so a click while no assistant exists does nothing.
    if (UIAssistant* ui = UIAssistant::main.Get())
        ui->ShowPage(page);
}
