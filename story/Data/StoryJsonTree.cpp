/*
 * Turns JSON text into a tree held in three flat arrays: nodes, child indices and one pool for all
 * keys and texts. `Parse` checks depth and size, then lets the parser drive
 * `StoryJsonTreeBuilder`, which adds a node when a value starts and fixes a container's child
 * range when it ends. Nodes refer to each other and to the pool by index, so the arrays may grow
 * or move without breaking them. `ToJson` goes the other way and rebuilds an ordinary JSON value
 * from any node.
 */
#include "story/Data/StoryJsonTree.h"

#include "engine/base/JsonMapper.h"

#include <nlohmann/json.hpp>

#include <limits>

using Json = nlohmann::ordered_json;

/// Receives the parser's events and appends nodes; a container's children are collected on a
/// shared stack and moved into the flat child list when the container ends.
class StoryJsonTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit StoryJsonTreeBuilder(StoryJsonTree& t) : tree(t) {}

    bool null() { return Add(StoryJsonTree::Kind::Null); }
    bool boolean(bool value) {
        Add(StoryJsonTree::Kind::Boolean);
        tree.nodes.back().boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) {
        Add(StoryJsonTree::Kind::Integer);
        tree.nodes.back().integer = value;
        return true;
    }
    // The parser reports non-negative integers here and negative ones through `number_integer`, so
    // readers of the tree have to handle both kinds.
    bool number_unsigned(number_unsigned_t value) {
        Add(StoryJsonTree::Kind::Unsigned);
        tree.nodes.back().unsignedValue = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t&) {
        Add(StoryJsonTree::Kind::Float);
        tree.nodes.back().number = value;
        return true;
    }
    bool string(string_t& value) {
        Add(StoryJsonTree::Kind::String);
        StoryJsonTree::Node& node = tree.nodes.back();
        // An offset is kept, not a pointer, because the pool may reallocate with the next text.
        node.text = Store(value);
        node.textSize = static_cast<std::uint32_t>(value.size());
        return true;
    }
    bool binary(binary_t&) { return false; } // never raised for JSON text
    bool start_object(std::size_t) { return Open(StoryJsonTree::Kind::Object); }
    bool start_array(std::size_t) { return Open(StoryJsonTree::Kind::Array); }
    bool key(string_t& value) {
        // The key event comes before its value's event, so the key waits here until `Add` gives it
        // to the node.
        pendingKey = Store(value);
        pendingKeySize = static_cast<std::uint32_t>(value.size());
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    std::uint32_t Store(const std::string& text) {
        const auto offset = static_cast<std::uint32_t>(tree.pool.size());
        tree.pool += text;
        return offset;
    }
    bool Add(StoryJsonTree::Kind kind) {
        const auto index = static_cast<std::uint32_t>(tree.nodes.size());
        StoryJsonTree::Node& node = tree.nodes.emplace_back();
        node.kind = kind;
        if (!open.empty()) {
            pending.push_back(index);
            // Array elements get no key. For a nested object this runs before its own keys arrive,
            // so the outer key is used before they overwrite `pendingKey`.
            if (tree.nodes[open.back().node].kind == StoryJsonTree::Kind::Object) {
                node.key = pendingKey;
                node.keySize = pendingKeySize;
            }
        }
        return true;
    }
    bool Open(StoryJsonTree::Kind kind) {
        Add(kind);
        // The start is taken after `Add`, because the container's own index in `pending` belongs
        // to its parent.
        open.push_back({static_cast<std::uint32_t>(tree.nodes.size() - 1), pending.size()});
        return true;
    }
    bool Close() {
        const Frame frame = open.back();
        open.pop_back();
        StoryJsonTree::Node& node = tree.nodes[frame.node];
        // Inner containers end first, so their children land first. For [1,[2,3],4] the nodes are
        // numbered 0 to 5 in text order: the inner array stores 3, 4 with `first` 0 and `count` 2,
        // then the outer one stores 1, 2, 5 with `first` 2 and `count` 3.
        node.first = static_cast<std::uint32_t>(tree.children.size());
        node.count = static_cast<std::uint32_t>(pending.size() - frame.pendingStart);
        tree.children.insert(tree.children.end(), pending.begin() + static_cast<std::ptrdiff_t>(frame.pendingStart),
                             pending.end());
        // Drops this container's children but leaves its own index and its earlier siblings for
        // the parent.
        pending.resize(frame.pendingStart);
        return true;
    }

    struct Frame {
        std::uint32_t node;
        std::size_t pendingStart;
    };

    StoryJsonTree& tree;
    std::vector<Frame> open;
    std::vector<std::uint32_t> pending;
    std::uint32_t pendingKey = 0, pendingKeySize = 0;
};

StoryJsonTree StoryJsonTree::Parse(std::string_view text, const std::string& file, int maxDepth) {
    // Runs before anything is built. The depth limit also bounds the recursion of `ToJson` and of
    // other code that descends the tree.
    engine::JsonMapper::CheckNesting(text, file, maxDepth);
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw engine::JsonError::Syntax(file, "the document is too large"); // offsets are 32 bits
    StoryJsonTree tree;
    // Both reserves are estimates that save reallocations; the arrays still grow when a document
    // needs more.
    tree.nodes.reserve(text.size() / 16);
    tree.pool.reserve(text.size() / 2);
    StoryJsonTreeBuilder builder(tree);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || tree.nodes.empty()) {
        // The document parser words the error (line and column) as every reader does.
        engine::JsonMapper::Parse(text, file, maxDepth);
        // Reached only when the second parse accepts the text, so a failed build can't return a
        // partial tree.
        throw engine::JsonError::Syntax(file, "not a JSON document");
    }
    return tree;
}

Json StoryJsonTree::ToJson(const Node& node) const {
    switch (node.kind) {
    case Kind::Null:
        return nullptr;
    case Kind::Boolean:
        return node.boolean;
    case Kind::Integer:
        return node.integer;
    case Kind::Unsigned:
        return node.unsignedValue;
    case Kind::Float:
        return node.number;
    case Kind::String:
        return std::string(Text(node));
    case Kind::Array: {
        Json array = Json::array();
        for (std::uint32_t i = 0; i < node.count; ++i)
            array.push_back(ToJson(Child(node, i)));
        return array;
    }
    case Kind::Object: {
        Json object = Json::object();
        for (std::uint32_t i = 0; i < node.count; ++i) {
            const Node& member = Child(node, i);
            // Assigning by key means a repeated key keeps its first position but takes the last
            // value, although the tree itself holds both members.
            object[std::string(Key(member))] = ToJson(member);
        }
        return object;
    }
    }
    return nullptr;
}
