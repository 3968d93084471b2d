/*
 * Runs a countdown that the player beats by meeting the level's other goals. `SetInfo` reads the
 * seconds and starts `TimerRoutine`, which takes one off per second of play and refreshes the
 * counters, until the goal is complete or failed. On failure it hands the session over to target
 * checking. Completion is latched in `complete`, while `PeekComplete` gives the same answer
 * without storing it.
 */
#include "match/LevelGoals/TimerGoal.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardSession.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/LevelGoalInfo.h"
#include "match/LevelGoals/GoalCounters.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <pugixml.hpp>

#include <cstdio>

ENGINE_REGISTER(TimerGoal) { type.Field("counter", &TimerGoal::counter); }

namespace {

// The current session's rule is back in `Wait`.
bool BoardSettled() {
    const SessionInfo* session = SessionInfo::current.get();
    return session && session->GetMode() == PlayingMode::Wait;
}

} // namespace

std::string TimerGoal::TimerFormat(int seconds) {
    // Negative input shows as "0:00"; 75 gives "1:15" and 65 gives "1:05", the seconds padded to
    // two digits.
    if (seconds < 0)
        seconds = 0;
    const int minutes = seconds / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds - 60 * minutes);
    return text;
}

void TimerGoal::SetInfo(LevelGoalInfo& info, SessionInfo& session) {
    ILevelGoal::SetInfo(info, session);
    time = info.Item(timer_parameter).Int();
    // `Initialize`, which looks up `sound`, runs after this; the routine doesn't touch `sound`
    // before its first one-second wait.
    StartCoroutine(TimerRoutine());
}

engine::Routine TimerGoal::TimerRoutine() {
    co_yield engine::Yield(engine::WaitForSeconds(1.0f));
    while (true) {
        if (!IsFailed() && !IsComplete()) {
            const SessionInfo* session = SessionInfo::current.get();
            // Outside play the time stands still, but the loop keeps waking each second to look
            // again.
            if (session && session->isPlaying()) {
                --time;
                if (time <= kTickFrom)
                    if (ContentSound* player = sound.Get())
                        player->Play(kTickSound);
                ForceUpdateCounters();
            }
            co_yield engine::Yield(engine::WaitForSeconds(1.0f));
        } else if (IsComplete()) {
            // A last refresh, so the counters show the finished state before the routine ends.
            ForceUpdateCounters();
            co_return;
        } else {
            time = 0;
            // Waits until the board is back in `Wait`, so the mode isn't switched in the middle of
            // a move being resolved.
            engine::Yield settled{engine::WaitUntil(&BoardSettled)};
            co_yield settled;
            // Fetched again because the current session may have changed or gone during the wait.
            if (SessionInfo* session = SessionInfo::current.get())
                session->SetMode(PlayingMode::TargetChecking);
            co_return;
        }
    }
}

bool TimerGoal::IsComplete() {
    // Once true it stays true, even if another goal would later answer no, and the others are no
    // longer asked.
    if (!complete)
        complete = OthersMet(false);
    return complete;
}

bool TimerGoal::PeekComplete() { return complete || OthersMet(true); }

bool TimerGoal::OthersMet(bool peek) {
    SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return false;
    for (const engine::Ref<ILevelGoal>& ref : session->GetGoals()) {
        ILevelGoal* other = ref.Get();
        // Timer goals, this one included, are skipped: asking them would lead back here and
        // recurse without end. With no other goals the loop finds nothing unmet and the result is
        // true.
        if (!other || dynamic_cast<TimerGoal*>(other))
            continue;
        // `IsComplete` may latch state in the goal asked, so a peek has to use `PeekComplete` all
        // the way down.
        if (!(peek ? other->PeekComplete() : other->IsComplete()))
            return false;
    }
    return true;
}

std::vector<TargetCounter*> TimerGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    return GoalCounters::MakeList(counter, *this);
}

std::vector<TargetCounter*> TimerGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& /*design*/,
                                                          LevelGoalInfo& info, PreviewType type) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    for (TargetCounter* made : result) {
        switch (type) {
        case PreviewType::Target:
            made->ShowValue(TimerFormat(info.Item(timer_parameter).Int()));
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (auto* running = dynamic_cast<TimerGoal*>(goal))
                running->ShowValue(*made);
            break;
        }
    }
    return result;
}

void TimerGoal::ShowValue(TargetCounter& shown) {
    if (IsComplete())
        shown.Complete();
    else
        shown.ShowValue(TimerFormat(time));
}

// Saves the seconds left, so a restored level resumes the countdown from there once `SetInfo`
// reads the entry.
void TimerGoal::Serialize(pugi::xml_node& xml) const { xml.append_attribute(timer_parameter) = time; }

void TimerGoal::Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) {
    if (const pugi::xml_attribute value = xml.attribute(timer_parameter))
        info.Item(timer_parameter).Float = static_cast<float>(value.as_int());
}
