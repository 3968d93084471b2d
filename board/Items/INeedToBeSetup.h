#pragma once

class Slot;
class SlotContent;

/// A piece that is set up once it sits in its cell: from its level entry when the board is
/// built, or without one when it is made during play.
class INeedToBeSetup {
public:
    virtual ~INeedToBeSetup() = default;
    virtual void OnSetupByContentInfo(Slot& slot, SlotContent& info) = 0;
    virtual void OnSetup(Slot& slot) = 0;
};
