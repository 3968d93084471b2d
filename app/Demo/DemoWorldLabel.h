#pragma once

#include "engine/Math.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
} // namespace engine

/// A root object with a world-space TextMesh: one centred line, 0.4 world units high.
/// Kept apart from the UI code because TextMesh.h and Text.h each declare engine::FontStyle
/// and cannot be included together.
std::unique_ptr<engine::GameObject> MakeDemoWorldLabel(const std::string& name, const std::string& text,
                                                       engine::Vector3 position, engine::Color color);
