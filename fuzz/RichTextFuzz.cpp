// Fuzzes the rich-text markup of UI texts.
//
// No text may crash, hang or leak. Markup only takes away or turns into line breaks, so the
// plain text is never longer than the markup; spans are never empty, adjacent text spans
// differ in style, and every size is a finite number above 0.

#include "engine/ui/RichText.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool SameStyle(const engine::RichTextSpan& a, const engine::RichTextSpan& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the text's own style and size; the rest is the markup.
    if (size == 0)
        return 0;
    const bool bold = (data[0] & 1) != 0;
    const bool italic = (data[0] & 2) != 0;
    const float base = 8.0f + static_cast<float>(data[0] >> 2);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<engine::RichTextSpan> spans = engine::RichText::Parse(text, base, bold, italic);
    std::size_t plain = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const engine::RichTextSpan& span = spans[i];
        if (span.IsSprite() != span.text.empty())
            fuzz::Fail("a span with both text and a sprite, or neither", text);
        if (!std::isfinite(span.size) || !(span.size > 0.0f))
            fuzz::Fail("a size that is not a finite number above 0", text);
        if (span.bold < bold || span.italic < italic)
            fuzz::Fail("a span lost the text's own style", text);
        if (i > 0 && !span.IsSprite() && !spans[i - 1].IsSprite() && SameStyle(span, spans[i - 1]))
            fuzz::Fail("two adjacent spans of one style", text);
        plain += span.text.size();
    }
    if (plain > text.size())
        fuzz::Fail("the plain text is longer than the markup", text);
    if (engine::RichText::PlainText(text).size() > text.size())
        fuzz::Fail("the plain text is longer than the markup", text);
    return 0;
}
