/*
 * Updates the record first, then looks the background up anew on each call, so one that appears or
 * goes between calls needs no registration here.
 */
#include "match/Features/MatchChain/StackBackground.h"

#include "match/UI/ColoredBackground.h"

bool StackBackground::installed() { return ColoredBackground::main.Get() != nullptr; }

void StackBackground::SetTargetColor(engine::Color color, float power) {
    lastRequest = Request{color, power};
    if (ColoredBackground* background = ColoredBackground::main.Get())
        background->SetTargetColor(color, power);
}

void StackBackground::SetEmpty() {
    lastRequest.reset();
    if (ColoredBackground* background = ColoredBackground::main.Get())
        background->SetEmpty();
}
