#pragma once

#include <utility>

/// Assignments that report a change, for setters that must mark a graphic dirty only when a
/// value really changed. Each assigns `value` to `current` and returns true when they differ;
/// when they are equal it leaves `current` alone and returns false.
struct SetPropertyUtility {
    template <class Color>
    static bool SetColor(Color& current, const Color& value) {
        return Assign(current, value);
    }
    template <class T>
    static bool SetStruct(T& current, const T& value) {
        return Assign(current, value);
    }
    template <class T>
    static bool SetClass(T& current, const T& value) {
        return Assign(current, value);
    }

private:
    template <class T>
    static bool Assign(T& current, const T& value) {
        if (current == value)
            return false;
        current = value;
        return true;
    }
};
