#pragma once

#include <nlohmann/json_fwd.hpp>

/// The automation driver's `dump store`: {"present": whether the scene has a store, "coins": the
/// loaded profile's coins (null without one), "items": the offer ids in catalogue order (after
/// the fill, in-app offers gone), "widgets": the store's widgets in container order, each
/// {"name", "kind" ("group" or "item"), "title", "price" (raw rich text; null for a heading),
/// "interactable" (the purchase button's own flag; null for a heading or without a button)}}.
nlohmann::ordered_json DumpStore();
