#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A read-only JSON tree in a few flat arrays, built straight from the parser's events: the
/// story reader walks it instead of a node-per-value document, which would cost an allocation
/// for every value, key and text of a document of megabytes. Objects keep their members in
/// text order, repeated keys included.
class StoryJsonTree {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::int64_t integer = 0;
        std::uint64_t unsignedValue = 0;
        double number = 0.0;
        std::uint32_t text = 0, textSize = 0; // a string's value in the text pool
        std::uint32_t key = 0, keySize = 0;   // the member's key in the text pool (object members)
        std::uint32_t first = 0, count = 0;   // an array's or object's children in `children`
    };

    /// Parses `text`. Throws `engine::JsonError` naming `file`, line and column, also for arrays
    /// and objects nested more than `maxDepth` deep.
    static StoryJsonTree Parse(std::string_view text, const std::string& file, int maxDepth);

    const Node& Root() const { return nodes.front(); }
    const Node& Child(const Node& parent, std::size_t i) const { return nodes[children[parent.first + i]]; }
    std::string_view Text(const Node& node) const { return {pool.data() + node.text, node.textSize}; }
    std::string_view Key(const Node& node) const { return {pool.data() + node.key, node.keySize}; }

    /// The subtree as an ordered JSON value (for members that keep any value as read).
    nlohmann::ordered_json ToJson(const Node& node) const;

private:
    friend class StoryJsonTreeBuilder;

    std::vector<Node> nodes; // the root first
    std::vector<std::uint32_t> children;
    std::string pool;
};
