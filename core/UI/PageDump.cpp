/*
 * Takes a read-only JSON snapshot of the page state.
 */
#include "core/UI/PageDump.h"

#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json DumpPage() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Both keys are created before the lookup, so they are present without an assistant, and the
    // ordered object keeps them ahead of "uiAnimation".
    out["current"] = nullptr;
    out["history"] = nlohmann::ordered_json::array();
    if (UIAssistant* ui = UIAssistant::main.Get()) {
        if (const UIAssistant::Page* page = ui->GetCurrentPage())
            out["current"] = page->name;
        for (const UIAssistant::Page& page : ui->history)
            out["history"].push_back(page.name);
    }
    out["uiAnimation"] = CPanel::uiAnimation;
    return out;
}
