#pragma once

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

/// The development console of the match-three scene: named values grouped in categories (a
/// value logged again replaces its text, so it works as a live watch list), a mirror of the
/// engine's log, the frame rate and the device id, and debug commands that other components
/// register.
///
/// The model (messages, categories, commands) is static. Messages need a console (`Log` does
/// nothing without one); commands do not, so a command registered before the console woke, or
/// in a scene without one, can still be run by name (the automation driver's `debug NAME`).
///
/// The view is the console's own UI, wired in the scene data: a line per message copied from
/// `textItem` under `logContent`, a button per command copied from `buttonItem` (also under
/// `logContent`, in the category "Delegates"), a toggle per category copied from
/// `categoryItem` under `categoryContent`, and the control buttons. Every part is optional: a
/// console without UI keeps the model alone.
class DebugPanel : public engine::Behaviour {
    ENGINE_OBJECT(DebugPanel, engine::Behaviour)

public:
    struct Message {
        std::string name;
        std::string category;
        std::string text;
        engine::Ref<engine::Text> item; // its line in the console; null without one
    };
    struct Category {
        std::string name;
        bool state = true;                  // shown
        engine::Ref<engine::Button> button; // its toggle in the console; null without one
    };

    /// Whether this is a development build. Commands that change player data exist only then.
#ifdef BISTRO_DEV_BUILD
    static constexpr bool kDevelopmentBuild = true;
#else
    static constexpr bool kDevelopmentBuild = false;
#endif

    /// The category of the debug commands.
    static constexpr const char* kCommandsCategory = "Delegates";

    DebugPanel() = default;

    // --- Settings (scene data) ---
    bool lockOnStart = true;         // start with the content hidden
    bool ignoreDefLogOnStart = true; // start without the engine log mirror
    bool hideNewCategories = true;   // a category made by a new message starts hidden
    bool onlyInDebugMode = true;     // outside a development build the console removes itself
    bool ignoreDefLog = false;       // the engine log mirror is off
    bool locked = false;             // the content is hidden
    float fpsUpdateDelay = 0.5f;     // seconds of unscaled time between frame-rate updates

    // --- The console's UI (scene data; each may be null) ---
    engine::Ref<engine::Text> textItem;                 // template of a message line
    engine::Ref<engine::Button> buttonItem;             // template of a command button (label: a Text below)
    engine::Ref<engine::Button> categoryItem;           // template of a category toggle (label: a Text below)
    engine::Ref<engine::RectTransform> logContent;      // parent of the lines and command buttons
    engine::Ref<engine::RectTransform> categoryContent; // parent of the category toggles
    engine::Ref<engine::RectTransform> controlPanel;    // the panel of the control buttons
    engine::Ref<engine::Button> lockButton;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Button> clearButton;
    engine::Ref<engine::Button> defaultLogButton;
    engine::Ref<engine::Button> showAllButton;
    engine::Ref<engine::Button> hideAllButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::CanvasGroup> canvasGroup;        // the content that locking hides
    engine::Ref<engine::GameObject> unlockPanel;         // shown while locked
    engine::Color systemColor{0.4f, 0.8f, 1.0f, 1.0f};   // the category "System"
    engine::Color warningColor{1.0f, 0.85f, 0.2f, 1.0f}; // the category "Warning"
    engine::Color errorColor{1.0f, 0.35f, 0.3f, 1.0f};   // the category "Error"

    /// The console; null when there is none (or it removed itself).
    inline static engine::Ref<DebugPanel> main;

    // --- Values ---

    /// Sets the value `name` of `category` (key category + "_" + name): a new key adds a
    /// message, and a new category (hidden when `hideNewCategories`); an existing key gets the
    /// new text. Does nothing without a console.
    static void Log(std::string_view name, std::string_view category, std::string_view message);
    /// Category "N/A".
    static void Log(std::string_view name, std::string_view message);
    /// The text is message + "\n" + stacktrace.
    static void Log(std::string_view name, std::string_view category, std::string_view stacktrace,
                    std::string_view message);
    /// Destroys every message's line and forgets all messages (categories and commands stay).
    static void Clear();

    /// The message of a key; null when none. Valid until the next change of the messages.
    static const Message* FindMessage(std::string_view category, std::string_view name);
    /// Every message, in the order first logged. Valid until the next change.
    static std::vector<const Message*> Messages();
    /// What a message shows: name + ": " + text; empty when there is no such message.
    static std::string DisplayText(std::string_view category, std::string_view name);
    /// A message is visible while its category is shown.
    static bool IsVisible(std::string_view category, std::string_view name);
    /// The category; null when none. Valid until the next change of the categories.
    static const Category* FindCategory(std::string_view name);
    /// Every category, in the order made.
    static std::vector<const Category*> Categories();

    // --- Commands ---

    /// Adds the command `name` in the category "Delegates"; registering a name again replaces
    /// its action (the command keeps its place and its button).
    static void AddDelegate(std::string_view name, std::function<void()> action);
    /// The same, skipped once `owner` is destroyed.
    static void AddDelegate(std::string_view name, engine::Ref<engine::Object> owner, std::function<void()> action);
    /// A command that changes player data: registered in development builds only, ignored
    /// otherwise.
    static void AddDevelopmentDelegate(std::string_view name, std::function<void()> action);
    static void AddDevelopmentDelegate(std::string_view name, engine::Ref<engine::Object> owner,
                                       std::function<void()> action);
    /// Runs the command `name`. False when there is no such command or its owner is gone.
    /// The action's exception reaches the caller.
    static bool RunCommand(std::string_view name);
    /// The commands that can run, in registration order.
    static std::vector<std::string> CommandNames();
    /// The console's button of a command; null when none.
    static engine::Button* CommandButton(std::string_view name);

    // --- The console's own controls ---

    /// The console exists and its object is active.
    static bool isActive();
    /// Hides the content (the unlock panel shows).
    void Lock();
    /// Shows the content again.
    void Unlock();
    void ToggleDefaultLog() { ignoreDefLog = !ignoreDefLog; }
    /// Shows or hides one category; an unknown name does nothing.
    static void SetCategoryState(std::string_view name, bool shown);
    /// Flips one category.
    static void ToggleCategory(std::string_view name);
    static void ShowAll();
    static void HideAll();
    /// Hides the console (deactivates its object).
    void Close();

    /// Removes itself outside a development build when `onlyInDebugMode`; otherwise becomes
    /// `main`, wires its buttons, applies its start settings, shows what the model already
    /// holds and starts mirroring the engine's log.
    void Awake() override;
    /// Counts frames and shows "FPS" and "DeviceID" in "System" every `fpsUpdateDelay`.
    void Update() override;
    /// Stops mirroring the engine's log.
    void OnDestroy() override;

private:
    // Adds or finds the command `name`, lets `set` change its action and shows it.
    static void SetCommand(std::string_view name, const std::function<void(engine::Event<>&)>& set);
    void MirrorLogLine(engine::LogType type, const std::string& text);
    void WireControls();
    void ApplyLock();
    engine::Color ColorOf(std::string_view category) const;
    // The view of one entry: made when missing, then brought in line with the model.
    void ShowMessage(Message& message);
    void ShowCategory(Category& category);
    void ShowCommand(const std::string& commandName, engine::Ref<engine::Button>& button);
    // Every line, command button and toggle in line with the category states.
    void RefreshView();

    int logToken = 0;      // engine log subscription; 0 when none
    int logLines = 0;      // mirrored lines so far (their keys)
    int frames = 0;        // frames since the last frame-rate update
    float fpsStart = 0.0f; // unscaled time of the last frame-rate update
};
