#pragma once

#include <string>
#include <string_view>

namespace engine
{

// The ways a text reaches the screen, each reading markup of its own.
enum class TextPath
{
    // A rich-text box (chat, notices): '<' tags, '#' escapes, pictures and links.
    RichText,
    // The text primitive with its markup applied (boxes, boards): '<' tags and no escape.
    TextMarkup,
    // The text primitive drawing the characters as they are.
    Plain
};

// Outside text (a player's, the hall's or the server's) in the form that shows exactly its
// characters on that path, to be put into a text bound for that path once: nothing in it can
// become a tag, an escape or a picture, and a text composed around it keeps its own markup.
// Every producer that puts outside text on the screen passes it through this.
// - RichText: the rich-text escape (below).
// - TextMarkup: every '<' is followed by an empty comment tag "<//>", so the renderer finds
//   no tag it understands between that '<' and the next '>' and draws the '<' as it stands,
//   then skips the comment; a double-byte character stays whole, a lead byte without a trail
//   byte (it would take the next '<' as its trail) and a NUL (which ends the drawing) are dropped.
// - Plain: the text unchanged.
[[nodiscard]] std::string SafeOutsideText(std::string_view text, TextPath path);

// The rich-text form: '#' goes before every '<', '>' and '#'; a double-byte character stays
// whole; a lead byte without a trail byte is dropped, since the parser would take the byte
// after it (the producer's own '<' or '#') as its trail; a NUL, which would end the line early,
// is dropped.
[[nodiscard]] std::string EscapeRichText(std::string_view text);

} // namespace engine
