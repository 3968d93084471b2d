#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace Tavrik::GameCore {

/// An unordered pair: (a, b) equals (b, a), and both hash alike. The rules and mixes key
/// a pair of piece kinds with it regardless of which piece moved. `Pair<>` is the pair of
/// texts.
template <class T = std::string>
struct Pair {
    T a{};
    T b{};

    Pair() = default;
    Pair(T first, T second) : a(std::move(first)), b(std::move(second)) {}

    friend bool operator==(const Pair& x, const Pair& y) {
        return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
    }
    friend bool operator!=(const Pair& x, const Pair& y) { return !(x == y); }
};

Pair(const char*, const char*)->Pair<std::string>;

} // namespace Tavrik::GameCore

/// The sum of the two values' hashes, so the order does not matter.
template <class T>
struct std::hash<Tavrik::GameCore::Pair<T>> {
    std::size_t operator()(const Tavrik::GameCore::Pair<T>& pair) const {
        return std::hash<T>{}(pair.a) + std::hash<T>{}(pair.b);
    }
};
