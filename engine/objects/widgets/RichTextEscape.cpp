#include "engine/objects/widgets/RichTextEscape.h"

#include "engine/core/FileNames.h"

namespace engine
{

namespace
{

// After a '<' of outside text, the renderer's markup reads "<//" as a tag it does not know,
// draws the '<' and skips this comment.
constexpr std::string_view TEXT_MARKUP_COMMENT = "<//>";

// A GBK trail byte: 0x40 to 0xFE but 0x7F. No byte the markup reads ('#', '<', '>', '/') is one.
bool IsTrailByte(char ch)
{
    const auto nByte = static_cast<unsigned char>(ch);
    return nByte >= 0x40 && nByte <= 0xFE && nByte != 0x7F;
}

bool IsMarkupByte(char ch)
{
    return ch == '<' || ch == '>' || ch == '#';
}

// The text's whole characters in order, each handed to the writer as one or two bytes; a lead
// byte without its trail byte and a NUL are left out.
template <typename TWrite>
std::string RewriteCharacters(std::string_view text, TWrite write)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char ch = text[i];
        if (IsGbkLeadByte(ch))
        {
            if (i + 1 < text.size() && IsTrailByte(text[i + 1]))
            {
                out.append(text.substr(i, 2));
                ++i;
            }
            continue;
        }
        if (ch != '\0')
        {
            write(out, ch);
        }
    }
    return out;
}

std::string LiteralForTextMarkup(std::string_view text)
{
    return RewriteCharacters(text,
                             [](std::string& out, char ch)
                             {
                                 out.push_back(ch);
                                 if (ch == '<')
                                 {
                                     out.append(TEXT_MARKUP_COMMENT);
                                 }
                             });
}

} // namespace

std::string EscapeRichText(std::string_view text)
{
    return RewriteCharacters(text,
                             [](std::string& out, char ch)
                             {
                                 if (IsMarkupByte(ch))
                                 {
                                     out.push_back('#');
                                 }
                                 out.push_back(ch);
                             });
}

std::string SafeOutsideText(std::string_view text, TextPath path)
{
    switch (path)
    {
    case TextPath::RichText:
        return EscapeRichText(text);
    case TextPath::TextMarkup:
        return LiteralForTextMarkup(text);
    case TextPath::Plain:
        break;
    }
    return std::string(text);
}

} // namespace engine
