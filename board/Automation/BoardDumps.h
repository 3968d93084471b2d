#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

/// The automation driver's views of the board, read from the current state on every call. They
/// work on any board: the bench's, or one a session built.
class BoardDumps {
public:
    /// `dump board`: {"built", "level", "size", "deep", "deepHeight", "activeArea": [x, y, w, h],
    /// "physic", "mode", "matchDate", "settled", "gravityLockers": [object names],
    /// "counts": {object name: live contents}, "meshes": {object name: vertices}, "effects":
    /// [{"name", "type", "position", "scale", "label" (score labels), "started", "locking"}]
    /// (live effects and mixes in registration order), "cells": [...]} with the cells in registry order:
    /// {"pos", "name", "world", "active", "interactive", "gravity", "falling": {side: [x, y] or
    /// null}, "walls": [sides], "block", "chip", "modifiers"}; a content is {"name", "type",
    /// "shortName", "color", "layer", "destroying"} and a chip adds "offset" and "falling".
    static nlohmann::ordered_json DumpBoard();
    /// `dump level`: {"number", "xml"}: the loaded level written back under its root's name.
    static nlohmann::ordered_json DumpLevel();
    /// "none", "building", "moving" or "settled".
    static std::string State();
    /// Built, with nothing locking gravity, being destroyed, falling, pushed or off centre, and
    /// no generator cell without a block left empty.
    static bool Settled();
    /// Nothing locking gravity, being destroyed, falling, pushed or off centre, and no generator
    /// cell without a block left empty.
    static bool AtRest();
};
