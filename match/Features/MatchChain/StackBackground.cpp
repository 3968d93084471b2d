#include "match/Features/MatchChain/StackBackground.h"

std::function<void(engine::Color, float)> StackBackground::setTargetColor;
std::function<void()> StackBackground::setEmpty;

void StackBackground::SetTargetColor(engine::Color color, float power) {
    lastRequest = Request{color, power};
    if (setTargetColor)
        setTargetColor(color, power);
}

void StackBackground::SetEmpty() {
    lastRequest.reset();
    if (setEmpty)
        setEmpty();
}
