/*
 * Holds the one process-wide pointer to the running session, which the session sets and its
 * destructor clears, and the base answers that need a body.
 */
#include "board/BoardSession.h"

#include "engine/base/Log.h"

#include "board/Items/IChipPhysic.h"
#include "board/Items/ItemColorUtils.h"

namespace {

BoardSession* current = nullptr; // cleared by the session's destructor, so it never dangles

} // namespace

BoardSession::~BoardSession() { ClearCurrent(*this); }

BoardSession& BoardSession::Current() {
    static BoardSession none;
    return current ? *current : none;
}

bool BoardSession::HasCurrent() { return current != nullptr; }

void BoardSession::SetCurrent(BoardSession& session) { current = &session; }

// The identity check lets a replaced session die later without ending its successor.
void BoardSession::ClearCurrent(const BoardSession& session) {
    if (current == &session)
        current = nullptr;
}

IChipPhysic& BoardSession::chipPhysic() const { return IChipPhysic::defaultPhysic(); }

InsertionOrderedMap<ItemColor, ItemColor> BoardSession::colorMask() const {
    InsertionOrderedMap<ItemColor, ItemColor> mask;
    for (const ItemColor color : ItemColorUtils::physiscalColors)
        mask.Set(color, color);
    return mask;
}

bool BoardSession::SetMode(PlayingMode /*mode*/) {
    engine::Log::Error(kModeRefused);
    return false;
}
