#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

/// The phrases of one language, read from its phrase file: one XML document whose root's child
/// elements named `phrase` each give a key (first attribute) and its text (second attribute).
/// The attributes are taken by position, whatever their names. Other children are ignored, and
/// a later phrase with the same key replaces an earlier one.
class PhraseTable {
public:
    using Phrases = std::map<std::string, std::string, std::less<>>;

    /// The phrases of `text`. Throws `engine::XmlError` naming `file` and the line:column of the
    /// fault when the text is not one XML document, or when a `phrase` element has fewer than two
    /// attributes; nothing of such a file is taken.
    static Phrases Parse(std::string_view text, std::string_view file);
};
