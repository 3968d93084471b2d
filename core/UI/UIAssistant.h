#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class CPanel;

/// The match-three scene's pages: each page is the list of panels to show. Showing a page
/// shows its panels and hides the others (frozen and ignored panels stay as they are), keeps a
/// history of the pages shown for the back action, tells `onShowPage`, reports "Show Page" to
/// analytics and may switch the music.
///
/// A page change is dropped, not queued, while any panel clip runs (`CPanel::uiAnimation`).
/// Unknown page and panel names are ignored without a message.
class UIAssistant : public SingletonAssistant<UIAssistant> {
    ENGINE_OBJECT(UIAssistant, engine::Behaviour)

public:
    static constexpr std::size_t kHistoryLimit = 100;

    /// A named set of panels.
    struct Page {
        ENGINE_STRUCT(Page)
        std::string name;
        std::vector<engine::Ref<CPanel>> panels;          // shown on this page
        std::vector<engine::Ref<CPanel>> ignoring_panels; // left as they are by this page
        std::string soundtrack = "-";                     // music track; "-" keeps the current music
        std::vector<std::string> tags;                    // trimmed and upper-cased at Awake
        bool default_page = false;                        // shown when the scene starts
        bool setTimeScale = true;                         // showing the page sets the time scale to 1
        float timeScale = 1.0f;                           // kept with the data; nothing reads it

        /// Whether `tags` holds `tag` in upper case (the case of `tag` does not matter).
        bool HasTag(std::string_view tag) const;
        /// Trims and upper-cases every tag.
        void InitializeTags();
    };

    UIAssistant() = default;

    // --- Settings (scene data) ---
    std::vector<engine::Ref<engine::GameObject>> UImodules; // nodes whose panels belong here too
    std::vector<Page> pages;

    // --- State ---
    std::vector<engine::Ref<CPanel>> panels; // collected when the scene starts, in hierarchy order
    std::vector<Page> history;               // pages shown, oldest first; at most kHistoryLimit
    engine::Vector2 screenSize{0.0f, 0.0f};  // pixels, as last seen

    /// Called with each page shown. Reset to empty when the UIAssistant goes away.
    inline static engine::Event<const Page&> onShowPage;
    /// Called when the screen size changes. Reset to empty when the UIAssistant goes away.
    inline static engine::Event<> onScreenResize;

    /// Normalises the tags and takes the screen size.
    void Awake() override;
    /// Collects the panels and shows the default page immediately.
    void Start() override;
    /// Notices screen size changes.
    void Update() override;
    /// Drops every listener of `onShowPage` and `onScreenResize`.
    void OnDestroy() override;

    /// "Store" only logs "Store Not Present"; any other name is `ShowPage(pageName, false)`.
    void ShowPage(std::string_view pageName);
    /// Shows the first page named `name`; an unknown name does nothing.
    void ShowPage(std::string_view pageName, bool immediate);
    /// The page switch (dropped while a panel clip runs).
    void ShowPage(const Page& page, bool immediate);
    /// Shows the page before the last one and drops the last two history entries (the page
    /// shown adds itself back). Nothing while a panel clip runs or with fewer than two entries.
    void ShowPreviousPage();

    /// The first page named `name`; null when none.
    const Page* GetPage(std::string_view pageName) const;
    /// The last page shown; the default page when nothing was shown; null when neither exists.
    const Page* GetCurrentPage() const;
    /// The first page with `default_page`; null when none.
    const Page* GetDefaultPage() const;

    /// Hides every panel of the page at once, without clips; an unknown name does nothing.
    void HidePage(std::string_view pageName);
    /// Hides every panel.
    void HideAll(bool immediate);
    /// Shows or hides the first panel whose object is named `panelName`; unknown names do nothing.
    void SetPanelVisible(std::string_view panelName, bool visible, bool immediate = false);
    /// Sets `freez` of the first panel whose object is named `panelName`.
    void FreezPanel(std::string_view panelName, bool value);

    /// The name of `main`'s current page; "" without a UIAssistant or a page.
    static std::string CurrentPageName();

private:
    CPanel* FindPanel(std::string_view panelName) const; // null when none
    void CollectPanels();
};
