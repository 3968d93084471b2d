/*
 * Steps a routine depth-first on an explicit stack, so nested routines stay inside this loop and
 * the values they yield reach the handler too.
 */
#include "match/Rules/ModeDriver.h"

#include <utility>
#include <vector>

engine::Routine ModeDriver::Drive(engine::Routine routine, ValueHandler onValue) {
    std::vector<engine::Routine> stack;
    stack.push_back(std::move(routine));
    while (!stack.empty()) {
        if (!stack.back().MoveNext()) {
            stack.pop_back(); // the parent resumes in the same step
            continue;
        }
        engine::Yield& current = stack.back().Current();
        if (engine::Routine* child = current.Nested()) {
            engine::Routine entered = std::move(*child);
            stack.push_back(std::move(entered));
            continue;
        }
        // Ending here destroys the stack, which drops the yielding routine and all its waiting
        // parents.
        if (current.GetKind() == engine::Yield::Kind::Value && onValue && onValue(current))
            co_return;
        engine::Yield wait = std::move(current);
        co_yield wait;
    }
}
