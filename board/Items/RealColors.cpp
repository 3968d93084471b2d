/*
 * Maps each of the six physical piece colours to a fixed opaque colour through one switch; any
 * other ItemColor reaches the default and comes out white.
 */
#include "board/Items/RealColors.h"

engine::Color RealColors::Get(ItemColor color) {
    switch (color) {
    case ItemColor::Red:
        return {0.74f, 0.1f, 0.02f, 1.0f};
    case ItemColor::Green:
        return {0.6f, 0.86f, 0.08f, 1.0f};
    case ItemColor::Blue:
        return {0.09f, 0.36f, 0.82f, 1.0f};
    case ItemColor::Yellow:
        return {0.98f, 0.93f, 0.55f, 1.0f};
    case ItemColor::Purple:
        return {0.71f, 0.08f, 0.73f, 1.0f};
    case ItemColor::Orange:
        return {0.89f, 0.36f, 0.0f, 1.0f};
    default:
        return engine::Color::White();
    }
}
