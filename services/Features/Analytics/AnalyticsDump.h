#pragma once

#include <nlohmann/json_fwd.hpp>

/// The automation driver's `dump analytics`: {"total": N, "events": [{"name": ..., "sum": ...,
/// "items": ["key:value", ...], "segmentation": {...}}, ...]}, oldest first; "sum",
/// "items" and "segmentation" appear only when the event was reported with them.
nlohmann::ordered_json DumpAnalytics();
