/*
 * Collects injected input in a queue and turns it, once per frame, into a snapshot that the query
 * methods read. The Inject calls only append; ApplyQueuedEvents clears the per-frame marks, then
 * feeds events to Apply in order until one refuses, and that one and its followers stay queued.
 * All of it lives in one static state with no locking, so injection, the frame step and queries
 * must not run concurrently.
 */
#include "engine/input/Input.h"

#include "engine/input/TypedText.h"
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Mouse2 has to stay the last KeyCode, since this count sizes the state arrays and bounds each key
// check.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Mouse2) + 1;
constexpr int kMouseButtons = 3;

struct QueuedEvent {
    enum class Kind { Key, MouseMove, Scroll, Touch };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    Vector2 vector{0.0f, 0.0f}; // position (move, touch) or delta (scroll)
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
};

// `touches` and `touchStart` run in parallel: the same index means the same finger, so whatever
// adds or removes in one must do so in the other.
struct InputState {
    std::vector<QueuedEvent> queue;
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> downNow{}; // went down this frame
    std::array<bool, kKeyCount> upNow{};   // went up this frame
    Vector2 mouse{0.0f, 0.0f};
    Vector2 scroll{0.0f, 0.0f};
    std::vector<Touch> touches;      // in the order the fingers went down
    std::vector<Vector2> touchStart; // each finger's position at the start of the frame
    bool buttonChanged = false;      // a mouse button changed this frame: later moves wait
    bool installed = false;
};

InputState& S() {
    static InputState state;
    return state;
}

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

// A negative value turns into a huge index in the cast, so the upper bound rejects it too.
bool ValidKey(KeyCode key) { return key != KeyCode::None && Index(key) < kKeyCount; }

KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

// The pointer goes into the vector and is good only until a touch is added or erased.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches)
        if (t.fingerId == finger)
            return &t;
    return nullptr;
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

// Resets what belongs to a single frame; held keys and the mouse position carry over. Lifted
// fingers are erased here, not when they lift, so their last phase is seen for a frame.
// `touchStart` is rebuilt after the erase to keep the indices matched.
void BeginSnapshot() {
    InputState& s = S();
    s.downNow.fill(false);
    s.upNow.fill(false);
    s.scroll = {0.0f, 0.0f};
    s.buttonChanged = false;
    auto lifted = std::remove_if(s.touches.begin(), s.touches.end(), [](const Touch& t) { return Lifted(t); });
    s.touches.erase(lifted, s.touches.end());
    s.touchStart.clear();
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        s.touchStart.push_back(t.position);
    }
}

// Applies one event, or returns false when it must wait for the next frame because it
// would change something a second time in this frame.
bool Apply(const QueuedEvent& e) {
    InputState& s = S();
    switch (e.kind) {
    case QueuedEvent::Kind::Key: {
        const std::size_t k = Index(e.key);
        // This test comes before the waiting test so that a repeat is consumed instead of blocking
        // the queue.
        if (s.held[k] == e.down)
            return true; // a repeated down or a stray up changes nothing
        // With down and up queued together, the down sets `held` and `downNow`; the up then
        // differs from `held`, finds `downNow` set and waits a frame.
        if (s.downNow[k] || s.upNow[k])
            return false;
        s.held[k] = e.down;
        (e.down ? s.downNow : s.upNow)[k] = true;
        // The mouse buttons are the last KeyCodes, so one comparison covers them.
        if (e.key >= KeyCode::Mouse0)
            s.buttonChanged = true;
        return true;
    }
    case QueuedEvent::Kind::MouseMove:
        if (s.buttonChanged)
            return false;
        s.mouse = e.vector;
        return true;
    case QueuedEvent::Kind::Scroll:
        // Deltas add up, so several scroll events fit in one frame: 1 and 2 give 3.
        s.scroll += e.vector;
        return true;
    case QueuedEvent::Kind::Touch: {
        Touch* t = FindTouch(e.finger);
        const bool lifting = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        if (e.phase == TouchPhase::Began) {
            if (t && !Lifted(*t))
                return true; // the finger is already down
            if (t)
                return false; // it lifted this frame: it may go down again next frame
            Touch added;
            added.fingerId = e.finger;
            added.position = e.vector;
            added.phase = TouchPhase::Began;
            s.touches.push_back(added);
            s.touchStart.push_back(e.vector);
            return true;
        }
        if (!t || Lifted(*t))
            return !t; // unknown finger: ignored; lifted this frame: wait
        // This holds for a lift as well: a quick tap shows Began in one frame and Ended in the
        // next.
        if (t->phase == TouchPhase::Began)
            return false; // keep the position it began at for this frame
        const auto slot = static_cast<std::size_t>(t - s.touches.data());
        t->position = e.vector;
        // Measured from the start of the frame, not from the previous event: a finger starting at
        // x = 10 that moves to 14 and then 20 reports 10, not 6.
        t->deltaPosition = e.vector - s.touchStart[slot];
        // A lift overrides any phase, while a Stationary event after a Moved one leaves Moved,
        // since the finger did move in this frame.
        if (lifting)
            t->phase = e.phase;
        else if (e.phase == TouchPhase::Moved || t->phase != TouchPhase::Moved)
            t->phase = e.phase;
        return true;
    }
    }
    return true;
}

void Queue(const QueuedEvent& e) { S().queue.push_back(e); }

// Indexed by KeyCode value, so the order must follow the enum; the assertion below checks only the
// number of names.
constexpr const char* kKeyNames[] = {
    "None",      "A",      "B",       "C",         "D",         "E",          "F",      "G",      "H",      "I",
    "J",         "K",      "L",       "M",         "N",         "O",          "P",      "Q",      "R",      "S",
    "T",         "U",      "V",       "W",         "X",         "Y",          "Z",      "Alpha0", "Alpha1", "Alpha2",
    "Alpha3",    "Alpha4", "Alpha5",  "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9", "Space",  "Return", "Escape",
    "Backspace", "Tab",    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F11",    "Mouse0", "Mouse1", "Mouse2",
};
static_assert(std::size(kKeyNames) == kKeyCount, "one name per KeyCode");

} // namespace

void Input::Install() {
    InputState& s = S();
    // A second hook would start another snapshot in the same frame and wipe the marks the first
    // one had just set.
    if (s.installed)
        return;
    s.installed = true;
    Runtime::AddPhaseHook(FramePhase::PlatformEvents, [] { ApplyQueuedEvents(); });
}

void Input::ApplyQueuedEvents() {
    InputState& s = S();
    BeginSnapshot();
    TypedText::ApplyQueued();
    std::size_t applied = 0;
    // Order is kept by stopping at the first refusal, even if later events could apply. The queue
    // still advances: after BeginSnapshot nothing has changed yet, so the first waiting event is
    // accepted.
    while (applied < s.queue.size() && Apply(s.queue[applied]))
        ++applied;
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool Input::GetMouseButtonDown(int button) {
    // The range check comes first because MouseKey only adds: button -1 would land on F11.
    return button >= 0 && button < kMouseButtons && GetKeyDown(MouseKey(button));
}

bool Input::GetMouseButton(int button) { return button >= 0 && button < kMouseButtons && GetKey(MouseKey(button)); }

bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kMouseButtons && GetKeyUp(MouseKey(button)); }

Vector3 Input::mousePosition() {
    const Vector2 m = S().mouse;
    return {m.x, m.y, 0.0f};
}

Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size())
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " is out of bounds (" +
                                std::to_string(touches.size()) + " touches).");
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().downNow[Index(key)]; }

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().held[Index(key)]; }

bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().upNow[Index(key)]; }

bool Input::anyKeyDown() {
    const auto& d = S().downNow;
    return std::find(d.begin(), d.end(), true) != d.end();
}

bool Input::anyKey() {
    const auto& h = S().held;
    return std::find(h.begin(), h.end(), true) != h.end();
}

void Input::InjectKey(KeyCode key, bool down) {
    // Apply indexes the key arrays unchecked, so bad keys must be stopped before they are queued.
    if (!ValidKey(key))
        return;
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Key;
    e.key = key;
    e.down = down;
    Queue(e);
}

void Input::InjectMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons)
        return;
    InjectKey(MouseKey(button), down);
}

void Input::InjectMouseMove(Vector2 position) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::MouseMove;
    e.vector = position;
    Queue(e);
}

void Input::InjectMouseScroll(Vector2 delta) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Scroll;
    e.vector = delta;
    Queue(e);
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Touch;
    e.finger = fingerId;
    e.phase = phase;
    e.vector = position;
    Queue(e);
}

int Input::PendingEventCount() { return static_cast<int>(S().queue.size()); }

const char* Input::KeyName(KeyCode key) {
    const std::size_t k = Index(key);
    return k < kKeyCount ? kKeyNames[k] : "None";
}

std::optional<KeyCode> Input::FindKey(std::string_view name) {
    // Starts at 1, so "None" is not found as a key.
    for (std::size_t k = 1; k < kKeyCount; ++k) {
        const std::string_view candidate = kKeyNames[k];
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        // The casts matter: std::tolower is undefined for negative char values other than EOF.
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(candidate[i]));
        if (same)
            return static_cast<KeyCode>(k);
    }
    return std::nullopt;
}

} // namespace engine
