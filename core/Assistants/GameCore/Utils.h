#pragma once

#include "engine/base/Format.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/Asix.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/URandom.h"
#include "core/Assistants/GameCore/int2.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class RectTransform;
} // namespace engine

namespace Tavrik::GameCore {

namespace UtilsConcepts {

template <class C>
concept Collection = requires(const C& c) {
    std::begin(c);
    std::end(c);
};

template <class C>
concept Dictionary = Collection<C> && requires {
    typename C::key_type;
    typename C::mapped_type;
};

template <class C>
concept Sequence = Collection<C> && !Dictionary<C>;

} // namespace UtilsConcepts

/// The kit's static helpers: side arithmetic, vectors, text and collections.
class Utils {
    template <class C>
    using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const C&>()))>;

    // A dictionary's entries are copied out as plain (key, value) pairs.
    template <class C>
    struct EntryOf {
        using type = ElementOf<C>;
    };
    template <UtilsConcepts::Dictionary C>
    struct EntryOf<C> {
        using type = std::pair<typename C::key_type, typename C::mapped_type>;
    };

public:
    /// The diagonal cosine and sine of the side table: a rounded constant, not sqrt(0.5).
    static constexpr float sin45 = 0.7071f;

    /// Neighbour walks use these orders.
    static constexpr std::array<Side, 8> allSides{Side::Right, Side::TopRight,   Side::Top,    Side::TopLeft,
                                                  Side::Left,  Side::BottomLeft, Side::Bottom, Side::BottomRight};
    static constexpr std::array<Side, 4> straightSides{Side::Right, Side::Top, Side::Left, Side::Bottom};
    static constexpr std::array<Side, 4> slantedSides{Side::TopRight, Side::TopLeft, Side::BottomLeft,
                                                      Side::BottomRight};

    // --- Sides. Values outside the enumeration behave as `Null`. ---

    /// (side + steps) modulo 8, into 0..7; `Null` counts as -1.
    static Side RotateSide(Side side, std::int32_t steps);
    /// The opposite direction: RotateSide(side, 4).
    static Side MirrorSide(Side side);
    static bool IsNotNull(Side side) { return side != Side::Null; }
    /// True for Right, Top, Left and Bottom.
    static bool IsStraight(Side side);
    static std::int32_t X(Side side);
    static std::int32_t Y(Side side);
    static float Cos(Side side);
    static float Sin(Side side);
    /// The side's left/right part: Right, Left or Null.
    static Side Horizontal(Side side);
    /// The side's top/bottom part: Top, Bottom or Null.
    static Side Vertical(Side side);
    /// The side's offset as a coordinate; (0, 0) for Null.
    static int2 ToInt2(Side side);
    /// side * 45 degrees; 0 for Null.
    static float ToAngle(Side side);

    // --- Vectors. Angles are in degrees, counter-clockwise. ---

    /// The two components of v that span plane, swapped when inverse; (0, 0) for an unknown plane.
    static engine::Vector2 To2D(const engine::Vector3& v, Asix2 plane, bool inverse);
    /// v placed on plane with z on the remaining axis, v's components swapped when inverse;
    /// (0, 0, 0) for an unknown plane.
    static engine::Vector3 To3D(const engine::Vector2& v, float z, Asix2 plane, bool inverse);
    static engine::Vector3 Scale(const engine::Vector3& v, float x, float y, float z);
    static engine::Vector2 Rotate(const engine::Vector2& v, float angle);
    /// The direction of v from the positive x axis, 0 to less than 360; 0 for a (near) zero vector.
    static float Angle(const engine::Vector2& v);
    static bool DistanceIsMoreThen(const engine::Vector2& v, float distance);
    static bool DistanceIsLessThen(const engine::Vector2& v, float distance);

    // --- Transforms. Returned pointers are valid for the current call. ---

    /// Destroys every child object of the node: at once, or at the end of the frame.
    static void DestroyChilds(engine::Transform& transform, bool immediate = false);
    /// The node's children in order; with `all`, each child followed by all of its own
    /// descendants, depth first. Inactive objects are included.
    static std::vector<engine::Transform*> AllChild(const engine::Transform& transform, bool all = false);
    /// The node itself, then `AllChild(transform, all)`.
    static std::vector<engine::Transform*> AndAllChild(engine::Transform& transform, bool all = false);
    /// Local rotation to identity, local position to (0, 0, 0), local scale to (1, 1, 1).
    static void Reset(engine::Transform& transform);
    /// The node's rectangle transform; null when it has none.
    static engine::RectTransform* rect(const engine::Transform& transform);
    /// The node reached by walking `path` (pieces split at '/' and '\\'; empty pieces are
    /// skipped) through the first direct child with each piece's exact name. Null once a piece
    /// is not found, and for a path without any non-empty piece.
    static engine::Transform* GetChildByPath(const engine::Transform& transform, std::string_view path);

    // --- Text. ---

    /// Composite formatting of the .NET kind ("{0}", "{1:0.##}", "{{"), invariant culture.
    /// Throws engine::FormatError on a bad format or an index past the values.
    template <class... Values>
    static std::string FormatText(std::string_view text, const Values&... values) {
        return engine::Format(text, values...);
    }

    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
    template <class C>
    requires requires(const C& c) { c.empty(); }
    static bool IsNullOrEmpty(const C& collection) { return collection.empty(); }
    template <class C>
    static bool IsNullOrEmpty(const C* collection) {
        return collection == nullptr || collection->empty();
    }

    /// Strips prefix from the start and suffix from the end (each only when not empty and
    /// present); with addSpaces puts a blank before every capital A-Z that follows another
    /// character: "ColorCollectionGoal" -> "Color Collection Goal".
    static std::string NameFormat(std::string_view name, std::string_view prefix, std::string_view suffix,
                                  bool addSpaces);
    /// The blank insertion alone.
    static std::string NameFormat(std::string_view name);

    /// The texts in order with separator between neighbours; "" for none.
    template <UtilsConcepts::Collection C>
    static std::string Join(const C& values, std::string_view separator) {
        std::string result;
        bool first = true;
        for (const auto& value : values) {
            if (!first)
                result += separator;
            first = false;
            result += std::string_view(value);
        }
        return result;
    }

    // --- Dictionaries. ---

    /// Replaces the value of an existing key, else adds the pair.
    template <UtilsConcepts::Dictionary D, class K, class V>
    static void Set(D& dictionary, const K& key, V&& value) {
        dictionary.insert_or_assign(key, std::forward<V>(value));
    }

    /// The value of key; the value type's default when the key is missing.
    template <UtilsConcepts::Dictionary D, class K>
    static typename D::mapped_type Get(const D& dictionary, const K& key) {
        const auto it = dictionary.find(key);
        return it == dictionary.end() ? typename D::mapped_type{} : it->second;
    }

    /// The value of key; a missing key first gets a newly constructed value.
    template <UtilsConcepts::Dictionary D, class K>
    static typename D::mapped_type& GetAndAdd(D& dictionary, const K& key) {
        return dictionary.try_emplace(key).first->second;
    }

    /// A new dictionary with the pairs for which condition(key, value) is false.
    template <UtilsConcepts::Dictionary D, class Condition>
    static D RemoveAll(const D& dictionary, Condition condition) {
        D result;
        for (const auto& [key, value] : dictionary) {
            if (!condition(key, value))
                result.emplace(key, value);
        }
        return result;
    }

    /// Sets every pair of source into original.
    template <UtilsConcepts::Dictionary D, UtilsConcepts::Collection S>
    static void AddPairs(D& original, const S& source) {
        for (const auto& [key, value] : source)
            original.insert_or_assign(key, value);
    }

    /// A new dictionary of type D from key/value pairs; a repeated key throws std::invalid_argument.
    template <UtilsConcepts::Dictionary D, UtilsConcepts::Collection S>
    static D ToDictionary(const S& pairs) {
        D result;
        for (const auto& [key, value] : pairs) {
            if (!result.emplace(key, value).second)
                throw std::invalid_argument("An item with the same key has already been added.");
        }
        return result;
    }

    // --- Random picks and shuffles. ---

    /// The entries in a cyclic shuffle: an index list 0..n-1 is permuted by exchanging, for
    /// i from n-1 down to 1, entry i with an entry j drawn from 0..i-1 (never i itself) by
    /// `random.Range(0, i - 1)`. With two or more entries no entry keeps its place. A
    /// dictionary gives its key/value pairs in the new order.
    template <UtilsConcepts::Collection C>
    static auto Unsort(const C& collection, URandom& random) {
        return UnsortWith(collection, [&random](std::int32_t lo, std::int32_t hi) { return random.Range(lo, hi); });
    }
    /// The same shuffle, drawing j from the engine's generator.
    template <UtilsConcepts::Collection C>
    static auto Unsort(const C& collection) {
        return UnsortWith(collection, EngineDraw);
    }

    /// A uniformly drawn element from the engine's generator; the element type's default
    /// when the collection is empty.
    template <UtilsConcepts::Sequence C>
    static auto GetRandom(const C& collection) {
        using T = ElementOf<C>;
        const auto n = static_cast<std::int32_t>(std::size(collection));
        if (n == 0)
            return T{};
        return T(*std::next(std::begin(collection), engine::Random::Range(0, n)));
    }

    /// count elements drawn from the engine's generator: below 1 none; 1 a single drawn
    /// element; the collection's size (or more) every element in order; otherwise count
    /// different elements in the order drawn. An empty collection gives none.
    template <UtilsConcepts::Sequence C>
    static std::vector<ElementOf<C>> GetRandom(const C& collection, std::int32_t count) {
        return GetRandomWith(collection, count, EngineDraw);
    }

    /// The element at `random.Range(0, n - 1, key)`, so the same key and seed give the same
    /// element; the element type's default when the collection is empty.
    template <UtilsConcepts::Sequence C>
    static auto GetRandom(const C& collection, URandom& random, std::string_view key = {}) {
        using T = ElementOf<C>;
        const auto n = static_cast<std::int32_t>(std::size(collection));
        if (n == 0)
            return T{};
        return T(*std::next(std::begin(collection), random.Range(0, n - 1, key)));
    }

    // --- Sequences. ---

    template <UtilsConcepts::Collection C, class Filter>
    static std::int32_t Count(const C& collection, Filter filter) {
        std::int32_t count = 0;
        for (const auto& item : collection) {
            if (filter(item))
                ++count;
        }
        return count;
    }

    /// The element with the largest key(element); the earliest one on a tie; the element
    /// type's default when empty.
    template <UtilsConcepts::Collection C, class Key>
    static auto GetMax(const C& collection, Key key) {
        return PickBy(collection, key, [](const auto& candidate, const auto& best) { return candidate > best; });
    }

    /// The element with the smallest key(element); the earliest one on a tie; the element
    /// type's default when empty.
    template <UtilsConcepts::Collection C, class Key>
    static auto GetMin(const C& collection, Key key) {
        return PickBy(collection, key, [](const auto& candidate, const auto& best) { return candidate < best; });
    }

    template <UtilsConcepts::Collection C, class Action>
    static void ForEach(C&& collection, Action action) {
        for (auto&& item : collection)
            action(item);
    }

    /// Whether any element passes predicate.
    template <UtilsConcepts::Collection C, class Predicate>
    static bool Contains(const C& collection, Predicate predicate) {
        for (const auto& item : collection) {
            if (predicate(item))
                return true;
        }
        return false;
    }

    /// The element at index; throws std::out_of_range for a bad index.
    template <UtilsConcepts::Sequence C>
    static const ElementOf<C>& Get(const C& collection, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(collection))
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the "
                                    "collection.");
        return *std::next(std::begin(collection), index);
    }

    /// Exchanges the elements at from and to and gives the collection back; throws
    /// std::out_of_range for a bad index.
    template <UtilsConcepts::Sequence C>
    static C& Swap(C& collection, std::int32_t from, std::int32_t to) {
        const auto size = std::size(collection);
        if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= size || static_cast<std::size_t>(to) >= size)
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the "
                                    "collection.");
        using std::swap;
        swap(*std::next(std::begin(collection), from), *std::next(std::begin(collection), to));
        return collection;
    }
    /// As above; a null collection throws std::invalid_argument "Collection is null".
    template <UtilsConcepts::Sequence C>
    static C& Swap(C* collection, std::int32_t from, std::int32_t to) {
        if (collection == nullptr)
            throw std::invalid_argument("Collection is null");
        return Swap(*collection, from, to);
    }

    /// Drains a sequence into a list.
    template <UtilsConcepts::Collection C>
    static std::vector<ElementOf<C>> ToList(const C& enumeration) {
        return std::vector<ElementOf<C>>(std::begin(enumeration), std::end(enumeration));
    }
    /// Drains a generator (a callable that gives std::optional values until it gives none) into a list.
    template <class Next>
    requires requires(Next next) { next().has_value(); }
    static auto ToList(Next next) {
        std::vector<typename std::invoke_result_t<Next&>::value_type> list;
        for (auto item = next(); item.has_value(); item = next())
            list.push_back(std::move(*item));
        return list;
    }
    /// The elements of a sequence converted to T.
    template <class T, UtilsConcepts::Collection C>
    static std::vector<T> Collect(const C& enumeration) {
        std::vector<T> list;
        for (const auto& item : enumeration)
            list.push_back(T(item));
        return list;
    }

    /// The position of the first element equal to value; -1 when absent.
    template <UtilsConcepts::Collection C, class V>
    static std::int32_t IndexOf(const C& array, const V& value) {
        std::int32_t index = 0;
        for (const auto& item : array) {
            if (item == value)
                return index;
            ++index;
        }
        return -1;
    }

private:
    // An integer in lo..hi, both included, from the engine's generator.
    static std::int32_t EngineDraw(std::int32_t lo, std::int32_t hi) { return engine::Random::Range(lo, hi + 1); }

    // `draw(lo, hi)` gives an integer in lo..hi, both included.
    template <class C, class Draw>
    static std::vector<typename EntryOf<C>::type> UnsortWith(const C& collection, Draw draw) {
        const std::vector<typename EntryOf<C>::type> entries(std::begin(collection), std::end(collection));
        const auto n = static_cast<std::int32_t>(entries.size());
        std::vector<std::int32_t> order(entries.size());
        for (std::int32_t i = 0; i < n; ++i)
            order[static_cast<std::size_t>(i)] = i;
        for (std::int32_t i = n - 1; i >= 1; --i) {
            const std::int32_t j = draw(0, i - 1);
            std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        }
        std::vector<typename EntryOf<C>::type> result;
        result.reserve(entries.size());
        for (const std::int32_t index : order)
            result.push_back(entries[static_cast<std::size_t>(index)]);
        return result;
    }

    template <class C, class Draw>
    static std::vector<ElementOf<C>> GetRandomWith(const C& collection, std::int32_t count, Draw draw) {
        std::vector<ElementOf<C>> pool(std::begin(collection), std::end(collection));
        const auto n = static_cast<std::int32_t>(pool.size());
        if (count < 1 || n == 0)
            return {};
        if (count >= n)
            return pool;
        // A partial Fisher-Yates shuffle: each step moves one not yet chosen element to the front.
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t j = draw(i, n - 1);
            std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
        }
        pool.resize(static_cast<std::size_t>(count));
        return pool;
    }

    template <class C, class Key, class Better>
    static ElementOf<C> PickBy(const C& collection, Key key, Better better) {
        auto it = std::begin(collection);
        const auto end = std::end(collection);
        if (it == end)
            return ElementOf<C>{};
        auto best = it;
        auto bestKey = key(*it);
        for (++it; it != end; ++it) {
            auto candidateKey = key(*it);
            if (better(candidateKey, bestKey)) {
                best = it;
                bestKey = candidateKey;
            }
        }
        return *best;
    }
};

} // namespace Tavrik::GameCore
