/*
 * Builds a detached object carrying a centred TextMesh and hands its ownership to the caller.
 */
#include "app/Demo/DemoWorldLabel.h"

#include "engine/GameObject.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"

std::unique_ptr<engine::GameObject> MakeDemoWorldLabel(const std::string& name, const std::string& text,
                                                       engine::Vector3 position, engine::Color color) {
    auto go = engine::GameObject::CreateDetached(name);
    go->transform().SetLocalPosition(position);
    auto& mesh = go->AddComponent<engine::TextMesh>();
    mesh.text = text;
    mesh.fontSize = 40; // a line is fontSize / 10 world units at characterSize 1
    // Scales the 4 units that fontSize 40 gives down to 0.4, the line height stated in the header.
    mesh.characterSize = 0.1f;
    mesh.anchor = engine::TextAnchor::MiddleCenter;
    mesh.alignment = engine::TextAlignment::Center;
    mesh.color = color;
    mesh.sortingOrder = 3;
    return go;
}
