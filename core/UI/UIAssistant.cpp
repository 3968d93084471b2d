/*
 * Switches between pages by walking one flat list of panels and telling each to show or hide.
 * Start must collect that list before the default page is shown. Page requests by name end in the
 * ShowPage overload that takes a Page, which records history, switches the panels and then
 * notifies listeners, analytics, music and the time scale. The single-panel calls and the hide
 * calls bypass that path and leave the history alone.
 */
#include "core/UI/UIAssistant.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/UI/CPanel.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <algorithm>
#include <cctype>

namespace {

// The registration macros paste the type name into identifiers: nested types need a plain name.
using UIPage = UIAssistant::Page;

std::string UpperTrimmed(std::string_view text) {
    // The cast to unsigned char is required: the cctype functions have undefined behaviour for
    // negative values, which a plain char can hold for non-ASCII bytes.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool Contains(const std::vector<engine::Ref<CPanel>>& list, const CPanel* panel) {
    return std::any_of(list.begin(), list.end(), [panel](const engine::Ref<CPanel>& p) { return p.Get() == panel; });
}

engine::Vector2 CurrentScreenSize() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

} // namespace

ENGINE_STRUCT_REGISTER(UIPage) {
    type.Field("name", &UIPage::name)
        .Field("panels", &UIPage::panels)
        .Field("ignoring_panels", &UIPage::ignoring_panels)
        .Field("soundtrack", &UIPage::soundtrack)
        .Field("tags", &UIPage::tags)
        .Field("default_page", &UIPage::default_page)
        .Field("setTimeScale", &UIPage::setTimeScale)
        .Field("timeScale", &UIPage::timeScale);
}

ENGINE_REGISTER(UIAssistant) {
    type.Field("UImodules", &UIAssistant::UImodules).Field("pages", &UIAssistant::pages);
    type.Method("ShowPreviousPage", &UIAssistant::ShowPreviousPage);
}

// Only the argument is normalised here, so the match relies on InitializeTags having run on the
// page. " boss " is looked up as "BOSS".
bool UIAssistant::Page::HasTag(std::string_view tag) const {
    const std::string wanted = UpperTrimmed(tag);
    return std::find(tags.begin(), tags.end(), wanted) != tags.end();
}

void UIAssistant::Page::InitializeTags() {
    for (std::string& tag : tags)
        tag = UpperTrimmed(tag);
}

void UIAssistant::Awake() {
    for (Page& page : pages)
        page.InitializeTags();
    screenSize = CurrentScreenSize();
}

void UIAssistant::Start() {
    CollectPanels();
    if (const Page* page = GetDefaultPage()) {
        // A copy: showing appends to the history, and the page must outlive a change of `pages`.
        const Page first = *page;
        ShowPage(first, true);
    }
}

// The object's own hierarchy goes first, then the modules in their listed order. FindPanel takes
// the first match, so this order decides between panels of the same name.
void UIAssistant::CollectPanels() {
    panels.clear();
    for (CPanel* panel : gameObject().GetComponentsInChildren<CPanel>(true))
        panels.emplace_back(panel);
    for (const engine::Ref<engine::GameObject>& module : UImodules)
        if (engine::GameObject* node = module.Get())
            for (CPanel* panel : node->GetComponentsInChildren<CPanel>(true))
                panels.emplace_back(panel);
}

void UIAssistant::Update() {
    const engine::Vector2 size = CurrentScreenSize();
    const float dx = size.x - screenSize.x;
    const float dy = size.y - screenSize.y;
    // Compares the squared distance with a tiny threshold to avoid testing floats for equality. A
    // change of a single pixel gives 1, far above it.
    if (dx * dx + dy * dy >= 1e-10f) {
        screenSize = size;
        onScreenResize.Raise();
    }
}

// The events are static and outlive this object, so listeners left in them would still be called
// by the next UIAssistant.
void UIAssistant::OnDestroy() {
    onShowPage.RemoveAll();
    onScreenResize.RemoveAll();
}

void UIAssistant::ShowPage(std::string_view pageName) {
    // Only this overload intercepts "Store"; the one with `immediate` looks the name up like any
    // other.
    if (pageName == "Store") {
        engine::Log::Info("Store Not Present");
        return;
    }
    ShowPage(pageName, false);
}

void UIAssistant::ShowPage(std::string_view pageName, bool immediate) {
    if (const Page* page = GetPage(pageName)) {
        const Page target = *page;
        ShowPage(target, immediate);
    }
}

void UIAssistant::ShowPage(const Page& pageRef, bool immediate) {
    if (CPanel::uiAnimation > 0)
        return;
    // `pageRef` may be an entry of `history`, which the append below can move.
    const Page page = pageRef;
    // The page is recorded before any panel changes, so GetCurrentPage already returns the new
    // page to code run by the panels or by `onShowPage`.
    history.push_back(page);
    if (history.size() > kHistoryLimit)
        history.erase(history.begin());

    // By index and re-fetched: a panel's OnEnable/OnDisable may change the scene.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        CPanel* panel = panels[i].Get();
        if (!panel)
            continue;
        // Membership of the page wins: a listed panel is shown even when it is frozen or also in
        // `ignoring_panels`. Those two only protect a panel from being hidden.
        if (Contains(page.panels, panel))
            panel->SetVisible(true, immediate);
        else if (!Contains(page.ignoring_panels, panel) && !panel->freez)
            panel->SetVisible(false, immediate);
    }

    onShowPage.Raise(page);
    NimboAnalytics::Event("Show Page", "Page Name:" + page.name);
    if (page.soundtrack != "-")
        if (AudioAssistant* audio = AudioAssistant::main.Get())
            audio->PlayMusic(page.soundtrack);
    if (page.setTimeScale)
        engine::Time::SetTimeScale(1.0f);
}

void UIAssistant::ShowPreviousPage() {
    // The clip check is repeated here because ShowPage would drop the request silently, and the
    // erase below would then remove two real entries.
    if (CPanel::uiAnimation > 0 || history.size() < 2)
        return;
    // With history A, B this picks A; showing it gives A, B, A, and the erase leaves A. The copy
    // keeps the page intact while the history changes.
    const Page previous = history[history.size() - 2];
    ShowPage(previous, false);
    // The show appended `previous` after the page it replaces: dropping the last two entries
    // leaves `previous` as the last one again.
    history.erase(history.end() - 2, history.end());
}

const UIAssistant::Page* UIAssistant::GetPage(std::string_view pageName) const {
    for (const Page& page : pages)
        if (page.name == pageName)
            return &page;
    return nullptr;
}

// The pointer leads into `history` or `pages`, so it can dangle after the next page change; copy
// what must last longer.
const UIAssistant::Page* UIAssistant::GetCurrentPage() const {
    if (!history.empty())
        return &history.back();
    return GetDefaultPage();
}

const UIAssistant::Page* UIAssistant::GetDefaultPage() const {
    for (const Page& page : pages)
        if (page.default_page)
            return &page;
    return nullptr;
}

void UIAssistant::HidePage(std::string_view pageName) {
    const Page* found = GetPage(pageName);
    if (!found)
        return;
    // The list is copied so the loop does not depend on `pages` staying unchanged while panels are
    // being hidden. Frozen panels are hidden too, and the page stays in the history.
    const std::vector<engine::Ref<CPanel>> pagePanels = found->panels;
    for (const engine::Ref<CPanel>& ref : pagePanels)
        if (CPanel* panel = ref.Get())
            panel->SetVisible(false, true);
}

void UIAssistant::HideAll(bool immediate) {
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (CPanel* panel = panels[i].Get())
            panel->SetVisible(false, immediate);
}

// Searches only the collected panels, so nothing is found before Start has filled the list.
CPanel* UIAssistant::FindPanel(std::string_view panelName) const {
    for (const engine::Ref<CPanel>& ref : panels)
        if (CPanel* panel = ref.Get(); panel && panel->gameObject().GetName() == panelName)
            return panel;
    return nullptr;
}

void UIAssistant::SetPanelVisible(std::string_view panelName, bool visible, bool immediate) {
    if (CPanel* panel = FindPanel(panelName))
        panel->SetVisible(visible, immediate);
}

void UIAssistant::FreezPanel(std::string_view panelName, bool value) {
    // ShowPage is the only code here that reads `freez`; SetPanelVisible, HidePage and HideAll
    // still change a frozen panel.
    if (CPanel* panel = FindPanel(panelName))
        panel->freez = value;
}

std::string UIAssistant::CurrentPageName() {
    const UIAssistant* ui = main.Get();
    const Page* page = ui ? ui->GetCurrentPage() : nullptr;
    return page ? page->name : std::string();
}
