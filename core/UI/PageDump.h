#pragma once

#include <nlohmann/json_fwd.hpp>

/// The automation driver's `dump page`: {"current": name, "history": [names, oldest first],
/// "uiAnimation": running panel clips}. "current" is null without a UIAssistant or a page.
nlohmann::ordered_json DumpPage();
