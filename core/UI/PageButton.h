#pragma once

#include "engine/runtime/Behaviour.h"

#include <string>

/// Sits next to a button and shows the page `page` of `UIAssistant::main` on each click (data
/// can call only methods without arguments, so the page name lives here).
class PageButton : public engine::Behaviour {
    ENGINE_OBJECT(PageButton, engine::Behaviour)

public:
    PageButton() = default;

    std::string page; // page name; "Store" only logs, as `UIAssistant::ShowPage` does

    /// Adds the click listener to the object's button (logged when there is none).
    void Awake() override;
    void Open();
};
