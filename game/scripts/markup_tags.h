// The ruby tags of the game's texts: "<" word ":" reading ">". One scanner
// serves the text drawer and the plain-text reader, so that a box sized by
// one always fits the text the other draws.
#pragma once
#include "game_names.h"

struct MarkupTag {
    Val tag;      // "<" up to and including its ">"
    Val word;     // shown in the tag's place; empty without ":"
    Val reading;  // drawn above the word
    Val before;   // the text in front of the tag
};

// The first tag of the text. A tag runs from the first "<" to the next ">"
// after it; with no ">" after that "<" the rest is plain text and there is
// no tag, so every loop that replaces tags ends.
inline bool Markup_FirstTag(const Script& s, const Val& text, MarkupTag* out)
{
    using namespace coderefs;
    const Val p = s.call(fn_string_pos, "<", text);
    if (p == 0) return false;
    const Val rest = s.call(fn_string_copy, text, p, s.call(fn_string_length, text));
    const Val close = s.call(fn_string_pos, ">", rest);
    if (close == 0) return false;
    out->tag = s.call(fn_string_copy, text, p, close);
    out->before = s.call(fn_string_copy, text, 1, p - 1);
    const Val colon = s.call(fn_string_pos, ":", out->tag);
    out->word = s.call(fn_string_copy, out->tag, 2, colon - 2);
    const Val readingStart = s.call(fn_string_length, out->word) + 3;
    out->reading = s.call(fn_string_copy, out->tag, readingStart, s.call(fn_string_length, out->tag) - readingStart);
    return true;
}

// The text with the tag replaced by its word.
inline Val Markup_Collapse(const Script& s, const Val& text, const MarkupTag& tag)
{
    return s.call(coderefs::fn_string_replace, text, tag.tag, tag.word);
}
