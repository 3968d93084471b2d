/*
 * Runs an in-game console in two halves: a static model of messages, categories and commands, and
 * the widgets that the console in `main` copies from templates to show them. Logging a value or
 * registering a command updates the model first and then draws just the entry it touched;
 * `RefreshView` redraws everything after a visibility change or when a new console awakes.
 * Messages are recorded only while a console exists, but commands are kept without one. Engine log
 * lines arrive through a subscription that `Awake` makes and `OnDestroy` ends.
 */
#include "core/DebugPanel/DebugPanel.h"

#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

ENGINE_REGISTER(DebugPanel) {
    type.Field("lockOnStart", &DebugPanel::lockOnStart)
        .Field("ignoreDefLogOnStart", &DebugPanel::ignoreDefLogOnStart)
        .Field("hideNewCategories", &DebugPanel::hideNewCategories)
        .Field("onlyInDebugMode", &DebugPanel::onlyInDebugMode)
        .Field("ignoreDefLog", &DebugPanel::ignoreDefLog)
        .Field("locked", &DebugPanel::locked)
        .Field("fpsUpdateDelay", &DebugPanel::fpsUpdateDelay)
        .Field("textItem", &DebugPanel::textItem)
        .Field("buttonItem", &DebugPanel::buttonItem)
        .Field("categoryItem", &DebugPanel::categoryItem)
        .Field("logContent", &DebugPanel::logContent)
        .Field("categoryContent", &DebugPanel::categoryContent)
        .Field("controlPanel", &DebugPanel::controlPanel)
        .Field("lockButton", &DebugPanel::lockButton)
        .Field("unlockButton", &DebugPanel::unlockButton)
        .Field("clearButton", &DebugPanel::clearButton)
        .Field("defaultLogButton", &DebugPanel::defaultLogButton)
        .Field("showAllButton", &DebugPanel::showAllButton)
        .Field("hideAllButton", &DebugPanel::hideAllButton)
        .Field("closeButton", &DebugPanel::closeButton)
        .Field("canvasGroup", &DebugPanel::canvasGroup)
        .Field("unlockPanel", &DebugPanel::unlockPanel)
        .Field("systemColor", &DebugPanel::systemColor)
        .Field("warningColor", &DebugPanel::warningColor)
        .Field("errorColor", &DebugPanel::errorColor);
    type.Method("Lock", &DebugPanel::Lock)
        .Method("Unlock", &DebugPanel::Unlock)
        .Method("ToggleDefaultLog", &DebugPanel::ToggleDefaultLog)
        .Method("Close", &DebugPanel::Close);
}

namespace {

// Entries are held by pointer so that references to them survive later additions.
struct MessageStore {
    std::vector<std::unique_ptr<DebugPanel::Message>> list; // in the order first logged
    // Positions stay right because entries are only appended, or all cleared together; removing a
    // single one would shift those after it.
    std::map<std::string, std::size_t, std::less<>> index;  // key -> position in `list`
};

struct CategoryStore {
    std::vector<std::unique_ptr<DebugPanel::Category>> list;
    // The transparent `std::less<>` lets a `string_view` be looked up without building a string.
    // Nothing here removes a category, so its shown state survives `Clear` and a change of
    // console.
    std::map<std::string, std::size_t, std::less<>> index;
};

// A command's action lives in an engine event, so an owned action is skipped once its owner dies.
struct Command {
    std::string name;
    std::unique_ptr<engine::Event<>> action;
    engine::Ref<engine::Button> button; // its button in the console; null without one
};

MessageStore& messageStore() {
    static MessageStore store;
    return store;
}

CategoryStore& categoryStore() {
    static CategoryStore store;
    return store;
}

std::vector<std::unique_ptr<Command>>& commands() {
    // Built on first use, so a command may be registered even during static initialisation.
    static std::vector<std::unique_ptr<Command>> list;
    return list;
}

// The category is part of the key, so two categories can each hold a message of the same name:
// "System" and "FPS" give "System_FPS".
std::string KeyOf(std::string_view category, std::string_view name) {
    std::string key(category);
    key += '_';
    key += name;
    return key;
}

DebugPanel::Category* FindCategoryEntry(std::string_view name) {
    CategoryStore& store = categoryStore();
    const auto it = store.index.find(name);
    return it == store.index.end() ? nullptr : store.list[it->second].get();
}

Command* FindCommand(std::string_view name) {
    // Commands have no index; the search follows the order of registration, which is also the
    // order `CommandNames` reports.
    for (const auto& command : commands())
        if (command->name == name)
            return command.get();
    return nullptr;
}

// The category, made when new: hidden when the console hides new categories.
DebugPanel::Category& EnsureCategory(std::string_view name, bool hidden) {
    // A known category keeps its state: `hidden` counts only at creation, so later logging does
    // not undo a choice made with the toggle.
    if (DebugPanel::Category* found = FindCategoryEntry(name))
        return *found;
    CategoryStore& store = categoryStore();
    auto category = std::make_unique<DebugPanel::Category>();
    category->name = std::string(name);
    category->state = !hidden;
    // The size before the push is the position the new entry will take, so this line must come
    // before the push.
    store.index.emplace(category->name, store.list.size());
    store.list.push_back(std::move(category));
    return *store.list.back();
}

bool CategoryShown(std::string_view name) {
    // An unknown category counts as hidden, so a category has to exist before its lines or buttons
    // are drawn.
    const DebugPanel::Category* category = FindCategoryEntry(name);
    return category && category->state;
}

// A copy of a UI template under `parent`, active.
template <class T>
T* CopyUnder(const engine::Ref<T>& item, const engine::Ref<engine::RectTransform>& parent) {
    const T* source = item.Get();
    engine::RectTransform* node = parent.Get();
    // A missing template or parent gives null and the callers go on without a widget, so a console
    // may be set up only in part.
    if (!source || !node)
        return nullptr;
    T& copy = engine::Instantiate(*source, node->transform());
    // Switches the copy on even when the template itself is kept inactive.
    copy.gameObject().SetActive(true);
    return &copy;
}

// The label of a button: the first Text at or below it.
void SetLabel(engine::Button& button, std::string_view text) {
    if (engine::Text* label = button.gameObject().GetComponentInChildren<engine::Text>(true))
        label->SetText(std::string(text));
}

} // namespace

// Shared by both forms of `AddDelegate`: finds or adds the entry, lets `set` place the action in
// its event, then shows the button. A name registered again reuses its entry, event and button, so
// it keeps its place in the list.
void DebugPanel::SetCommand(std::string_view name, const std::function<void(engine::Event<>&)>& set) {
    Command* command = FindCommand(name);
    if (!command) {
        auto entry = std::make_unique<Command>();
        entry->name = std::string(name);
        entry->action = std::make_unique<engine::Event<>>();
        commands().push_back(std::move(entry));
        command = commands().back().get();
    }
    set(*command->action);
    // Without a console the command is still stored, and the `Awake` of the next one makes its
    // category and button.
    if (DebugPanel* console = main.Get()) {
        // The category comes first, because `ShowCommand` reads its state to decide whether the
        // button is active.
        console->ShowCategory(EnsureCategory(kCommandsCategory, console->hideNewCategories));
        console->ShowCommand(command->name, command->button);
    }
}

// --- Values ---

void DebugPanel::Log(std::string_view name, std::string_view category, std::string_view message) {
    // Callers need no check of their own: without a console the message is dropped, and nothing is
    // kept for a later one.
    DebugPanel* console = main.Get();
    if (!console)
        return;
    MessageStore& store = messageStore();
    const std::string key = KeyOf(category, name);
    // A known key has its text replaced in place, so a value logged again and again keeps one line
    // and its position.
    if (const auto it = store.index.find(key); it != store.index.end()) {
        Message& existing = *store.list[it->second];
        existing.text = std::string(message);
        console->ShowMessage(existing);
        return;
    }
    // Made before the message is drawn, because `ShowMessage` asks for the category's state.
    Category& owner = EnsureCategory(category, console->hideNewCategories);
    auto entry = std::make_unique<Message>();
    entry->name = std::string(name);
    entry->category = std::string(category);
    entry->text = std::string(message);
    store.index.emplace(key, store.list.size());
    store.list.push_back(std::move(entry));
    console->ShowCategory(owner);
    console->ShowMessage(*store.list.back());
}

// "N/A" is an ordinary category here, with its own toggle in the console.
void DebugPanel::Log(std::string_view name, std::string_view message) { Log(name, "N/A", message); }

void DebugPanel::Log(std::string_view name, std::string_view category, std::string_view stacktrace,
                     std::string_view message) {
    // The trace follows the message within one text, so both share an entry and are replaced
    // together.
    std::string text(message);
    text += '\n';
    text += stacktrace;
    Log(name, category, text);
}

void DebugPanel::Clear() {
    MessageStore& store = messageStore();
    // The lines on screen go first, while the entries still refer to them; emptying the list first
    // would leave them with nothing to find them by. Command buttons stay, though they share the
    // same parent.
    for (const auto& entry : store.list)
        if (engine::Text* line = entry->item.Get())
            engine::Destroy(line->gameObject());
    // List and index must be emptied together, or an old key would lead to a position that no
    // longer exists.
    store.list.clear();
    store.index.clear();
}

// The pointer holds until `Clear`, since entries are neither moved nor removed one at a time.
const DebugPanel::Message* DebugPanel::FindMessage(std::string_view category, std::string_view name) {
    const MessageStore& store = messageStore();
    const auto it = store.index.find(KeyOf(category, name));
    return it == store.index.end() ? nullptr : store.list[it->second].get();
}

std::vector<const DebugPanel::Message*> DebugPanel::Messages() {
    std::vector<const Message*> result;
    for (const auto& entry : messageStore().list)
        result.push_back(entry.get());
    return result;
}

// Gives the same text as the line on screen: "FPS" with the text "60" reads "FPS: 60". An unknown
// message gives an empty string.
std::string DebugPanel::DisplayText(std::string_view category, std::string_view name) {
    const Message* entry = FindMessage(category, name);
    return entry ? entry->name + ": " + entry->text : std::string();
}

// Answered from the model alone, so it can be true while the console is locked, closed or gone.
bool DebugPanel::IsVisible(std::string_view category, std::string_view name) {
    return FindMessage(category, name) && CategoryShown(category);
}

const DebugPanel::Category* DebugPanel::FindCategory(std::string_view name) { return FindCategoryEntry(name); }

std::vector<const DebugPanel::Category*> DebugPanel::Categories() {
    std::vector<const Category*> result;
    for (const auto& entry : categoryStore().list)
        result.push_back(entry.get());
    return result;
}

// --- Commands ---

void DebugPanel::AddDelegate(std::string_view name, std::function<void()> action) {
    // Capturing by reference is enough, because `SetCommand` calls the lambda before it returns
    // and only the moved action is kept.
    SetCommand(name, [&action](engine::Event<>& event) { event.Set(std::move(action)); });
}

void DebugPanel::AddDelegate(std::string_view name, engine::Ref<engine::Object> owner, std::function<void()> action) {
    SetCommand(name, [&owner, &action](engine::Event<>& event) { event.Set(owner, std::move(action)); });
}

void DebugPanel::AddDevelopmentDelegate(std::string_view name, std::function<void()> action) {
    // In other builds the body is empty, so the action is dropped and no command is registered.
    if constexpr (kDevelopmentBuild)
        AddDelegate(name, std::move(action));
}

void DebugPanel::AddDevelopmentDelegate(std::string_view name, engine::Ref<engine::Object> owner,
                                        std::function<void()> action) {
    if constexpr (kDevelopmentBuild)
        AddDelegate(name, owner, std::move(action));
}

bool DebugPanel::RunCommand(std::string_view name) {
    const Command* command = FindCommand(name);
    // An entry stays in the list even when its event holds no listener, so finding the name is not
    // enough to report a run.
    if (!command || command->action->Count() == 0)
        return false;
    // The event is owned apart from the list, so an action may register further commands.
    const engine::Event<>& action = *command->action;
    action.Raise();
    return true;
}

// Leaves out commands whose event is empty, the same test `RunCommand` makes, so the two agree on
// what can be run.
std::vector<std::string> DebugPanel::CommandNames() {
    std::vector<std::string> names;
    for (const auto& command : commands())
        if (command->action->Count() > 0)
            names.push_back(command->name);
    return names;
}

engine::Button* DebugPanel::CommandButton(std::string_view name) {
    const Command* command = FindCommand(name);
    // Null has two causes: an unknown name, or a command that has no button at the moment.
    return command ? command->button.Get() : nullptr;
}

// --- Controls ---

bool DebugPanel::isActive() {
    const DebugPanel* console = main.Get();
    // A locked console still counts as active, since locking does not switch this object off.
    return console && console->gameObject().activeInHierarchy();
}

void DebugPanel::Lock() {
    locked = true;
    ApplyLock();
}

void DebugPanel::Unlock() {
    locked = false;
    ApplyLock();
}

void DebugPanel::ApplyLock() {
    // Locking hides the console through its group and leaves the object active, so `Update` and
    // logging go on. With raycasts unblocked, clicks reach what lies beneath.
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = locked ? 0.0f : 1.0f;
        group->interactable = !locked;
        group->blocksRaycasts = !locked;
    }
    // The reverse of the group: present only while locked, when the hidden controls take no input.
    if (engine::GameObject* panel = unlockPanel.Get())
        panel->SetActive(locked);
}

void DebugPanel::SetCategoryState(std::string_view name, bool shown) {
    Category* entry = FindCategoryEntry(name);
    // An unknown name is ignored, so switching a category never creates one.
    if (!entry)
        return;
    // The model changes even without a console, and the next one draws the new state.
    entry->state = shown;
    if (DebugPanel* console = main.Get())
        console->RefreshView();
}

void DebugPanel::ToggleCategory(std::string_view name) {
    if (const Category* entry = FindCategoryEntry(name))
        SetCategoryState(name, !entry->state);
}

// Changes only the categories that exist now; one made later still starts as `hideNewCategories`
// says.
void DebugPanel::ShowAll() {
    for (const auto& entry : categoryStore().list)
        entry->state = true;
    if (DebugPanel* console = main.Get())
        console->RefreshView();
}

void DebugPanel::HideAll() {
    for (const auto& entry : categoryStore().list)
        entry->state = false;
    if (DebugPanel* console = main.Get())
        console->RefreshView();
}

// Switching the object off stops `Update`, but the log subscription remains, because only
// `OnDestroy` ends it.
void DebugPanel::Close() { gameObject().SetActive(false); }

// --- View ---

engine::Color DebugPanel::ColorOf(std::string_view category) const {
    // Names are compared exactly, case included, and any category not listed here is white.
    if (category == "System")
        return systemColor;
    if (category == "Warning")
        return warningColor;
    if (category == "Error")
        return errorColor;
    return engine::Color::White();
}

void DebugPanel::ShowMessage(Message& message) {
    // Makes the line on first showing, and again whenever the reference is empty, as it must be
    // for a new console to draw old messages.
    if (!message.item)
        message.item = engine::Ref<engine::Text>(CopyUnder(textItem, logContent));
    engine::Text* line = message.item.Get();
    if (!line)
        return;
    line->SetText(message.name + ": " + message.text);
    line->SetColor(ColorOf(message.category));
    // A hidden line is switched off, not destroyed, and its text is still kept up to date, so
    // showing its category again needs no rebuild.
    line->gameObject().SetActive(CategoryShown(message.category));
}

void DebugPanel::ShowCategory(Category& category) {
    if (!category.button) {
        engine::Button* toggle = CopyUnder(categoryItem, categoryContent);
        if (toggle) {
            SetLabel(*toggle, category.name);
            // Copied into the lambda, which outlives this call; the click then looks the category
            // up afresh by name.
            const std::string categoryName = category.name;
            toggle->onClick.Add(engine::Ref<engine::Object>(*this), [categoryName] { ToggleCategory(categoryName); });
        }
        // When no copy could be made the reference stays empty, and the next call tries again.
        category.button = engine::Ref<engine::Button>(toggle);
    }
    engine::Button* toggle = category.button.Get();
    if (!toggle)
        return;
    // Full opacity while shown, half while hidden.
    engine::Color color = ColorOf(category.name);
    color.a = category.state ? 1.0f : 0.5f;
    if (engine::Text* label = toggle->gameObject().GetComponentInChildren<engine::Text>(true))
        label->SetColor(color);
}

void DebugPanel::ShowCommand(const std::string& commandName, engine::Ref<engine::Button>& button) {
    if (!button) {
        // Command buttons go under the same parent as the message lines, not beside the category
        // toggles.
        engine::Button* copy = CopyUnder(buttonItem, logContent);
        if (copy) {
            SetLabel(*copy, commandName);
            copy->onClick.Add(engine::Ref<engine::Object>(*this), [commandName] { RunCommand(commandName); });
        }
        button = engine::Ref<engine::Button>(copy);
    }
    if (engine::Button* shown = button.Get())
        shown->gameObject().SetActive(CategoryShown(kCommandsCategory));
}

// Brings every widget in line with the model and makes those that are missing. The cost grows with
// the number of entries, which is why `Log` draws only the ones it touched.
void DebugPanel::RefreshView() {
    for (const auto& category : categoryStore().list)
        ShowCategory(*category);
    for (const auto& message : messageStore().list)
        ShowMessage(*message);
    for (const auto& command : commands())
        ShowCommand(command->name, command->button);
}

void DebugPanel::WireControls() {
    const engine::Ref<DebugPanel> self(*this);
    // Skips a control the scene leaves unset. Listeners are added, not replaced, so wiring must
    // happen once for each console, or one click would act twice.
    const auto wire = [this](const engine::Ref<engine::Button>& button, std::function<void()> action) {
        if (engine::Button* control = button.Get())
            control->onClick.Add(engine::Ref<engine::Object>(*this), std::move(action));
    };
    wire(lockButton, [self] { self->Lock(); });
    wire(unlockButton, [self] { self->Unlock(); });
    wire(clearButton, [] { Clear(); });
    wire(defaultLogButton, [self] { self->ToggleDefaultLog(); });
    wire(showAllButton, [] { ShowAll(); });
    wire(hideAllButton, [] { HideAll(); });
    wire(closeButton, [self] { self->Close(); });
}

// --- Lifetime ---

void DebugPanel::Awake() {
    // Leaves before `main` is set and before the log subscription, so a console not meant for this
    // build never takes part.
    if (onlyInDebugMode && !kDevelopmentBuild) {
        engine::Destroy(gameObject());
        return;
    }
    // From here the static methods reach this console. It must come before the subscription below,
    // whose lines pass through `Log` and so through `main`.
    main = engine::Ref<DebugPanel>(*this);
    WireControls();
    ignoreDefLog = ignoreDefLogOnStart;
    // This can only lock: with `lockOnStart` off, `locked` keeps the value it already had.
    if (lockOnStart)
        locked = true;
    ApplyLock();
    // Commands registered while no console existed did not make their category, and without it
    // their buttons would be drawn hidden.
    if (!commands().empty())
        EnsureCategory(kCommandsCategory, hideNewCategories);
    // The model outlives consoles: show what it already holds.
    RefreshView();
    fpsStart = engine::Time::unscaledTime();
    const engine::Ref<DebugPanel> self(*this);
    // Comes last, so that a mirrored line meets a console already set up. The lambda checks its
    // reference on each line, and the token is kept for `OnDestroy`.
    logToken = engine::Log::Subscribe([self](engine::LogType type, const std::string& text) {
        if (DebugPanel* console = self.Get())
            console->MirrorLogLine(type, text);
    });
}

void DebugPanel::MirrorLogLine(engine::LogType type, const std::string& text) {
    // Stops only mirrored engine lines; direct calls to `Log` are still recorded.
    if (ignoreDefLog)
        return;
    const char* category = type == engine::LogType::Error     ? "Error"
                           : type == engine::LogType::Warning ? "Warning"
                                                              : "Log";
    Log(std::to_string(logLines++), category, text);
}

void DebugPanel::Update() {
    ++frames;
    const float now = engine::Time::unscaledTime();
    const float elapsed = now - fpsStart;
    // The second test keeps the division below from a zero divisor when the delay is zero or less
    // and no time has passed.
    if (elapsed < fpsUpdateDelay || elapsed <= 0.0f)
        return;
    // The mean rate over the window, rounded to the nearest whole number: 31 frames in 0.5 seconds
    // give 62.
    const auto fps = static_cast<long long>(std::nearbyint(static_cast<double>(frames) / static_cast<double>(elapsed)));
    // Both names are fixed, so each window rewrites the same two lines and adds none.
    Log("FPS", "System", std::to_string(fps));
    Log("DeviceID", "System", engine::Device::uniqueIdentifier());
    frames = 0;
    // The next window starts now, not at the old start plus the delay, so a long frame does not
    // cause a run of short windows.
    fpsStart = now;
}

void DebugPanel::OnDestroy() {
    // Zero stands for no subscription, as when `Awake` left early; resetting the token makes a
    // repeated call harmless.
    if (logToken != 0) {
        engine::Log::Unsubscribe(logToken);
        logToken = 0;
    }
}
