// The markup parser of RichText: texts become pending elements, tags change the style or embed
// pictures, emotes, link buttons and links.
#include "engine/core/FileNames.h"
#include "engine/core/StringToken.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/RichTextObjects.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine
{

namespace
{

constexpr u32 LINK_COLOR = 0xFF0000; // blue
// Name, a second argument, width and height. A size is read only when all four are there, so a tag
// with three or five arguments counts as having none.
constexpr std::size_t PICTURE_ARGS_WITH_SIZE = 4;
constexpr std::string_view PICTURE_DESCRIPTION = "[图片]";

// A piece of tag text and the style bit it turns on. The key is searched for anywhere in the tag,
// so "e=b;e=u" sets both bits at once.
struct StyleKey
{
    std::string_view key;
    u32 nBit;
};

constexpr StyleKey STYLE_KEYS[] = {{"e=b", RTE_BOLD}, {"e=u", RTE_UNDERLINE}, {"e=i", RTE_ITALIC}};

// Colours are words of the form 0x00BBGGRR, which is why 'r' stands for 0x0000FF and 'b' for
// 0xFF0000.
struct ColorLetter
{
    char letter;
    u32 nColor;
};

// The '#' colour shortcuts, lower case; upper case means the same.
constexpr ColorLetter COLOR_LETTERS[] = {{'w', 0xFFFFFF}, {'b', 0xFF0000}, {'k', 0x000000},
                                         {'r', 0x0000FF}, {'g', 0x00FF00}, {'y', 0x00FFFF}};

bool IsAsciiDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsAsciiLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

char LowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The value of a key found at nPos: up to the first ';' after it, else to the end of the tag.
std::string_view ValueAt(std::string_view tag, std::size_t nPos, std::string_view key)
{
    const std::string_view value = tag.substr(nPos + key.size());
    // With no ';' find gives npos, which min cuts down to the value's length. For the tag
    // "url=ab;e=b" and the key "url=" the result is "ab". It is a view into the tag and lives no
    // longer than the tag's text.
    return value.substr(0, std::min(value.find(';'), value.size()));
}

std::vector<std::string> SplitArguments(std::string_view value)
{
    std::vector<std::string> args;
    static_cast<void>(SplitCommaList(value, args));
    return args;
}

u32 HexDigit(char ch)
{
    if (IsAsciiDigit(ch))
    {
        return static_cast<u32>(ch - '0');
    }
    const char lower = LowerAscii(ch);
    // Anything that is not a hex digit gives 0 and is not reported, so a malformed colour still
    // yields a usable word.
    return lower >= 'a' && lower <= 'f' ? static_cast<u32>(lower - 'a' + 10) : 0;
}

// RRGGBB from the text as a colour word; a missing or foreign byte counts as 0.
u32 HexColor(std::string_view text)
{
    u32 nColor = 0;
    for (std::size_t nPair = 0; nPair < 3; ++nPair)
    {
        const std::size_t nAt = nPair * 2;
        const u32 nHigh = nAt < text.size() ? HexDigit(text[nAt]) : 0;
        const u32 nLow = nAt + 1 < text.size() ? HexDigit(text[nAt + 1]) : 0;
        // The first pair lands in the lowest byte because the colour word keeps red there:
        // "FF8000" gives 0xFF, 0x80 << 8 and 0x00 << 16, together 0x0080FF.
        nColor |= (nHigh * 16 + nLow) << (8 * nPair);
    }
    return nColor;
}

// Width and height of a picture tag: only a tag with exactly four arguments gives them.
std::pair<i32, i32> SizeArguments(const std::vector<std::string>& args)
{
    if (args.size() != PICTURE_ARGS_WITH_SIZE)
    {
        return {0, 0};
    }
    return {TextToInt(args[2]), TextToInt(args[3])};
}

} // namespace

// Turns one text into a chain of pending elements, then has LayoutPending join it to the box. Each
// pass of the loop looks at the rest of the text and moves nPos by the bytes it used, at least
// one, so the loop ends. A NUL ends the text early. Tags change m_style as they are met, and the
// characters after them take it over; the style is put back at the end, so a tag does not reach
// into the next text.
void RichText::SplitMarkup(std::string_view text)
{
    const RichTextStyle saved = m_style;
    m_pPendingFirst = nullptr;
    m_pPendingLast = nullptr;
    m_nPendingCount = 0;
    std::size_t nPos = 0;
    while (nPos < text.size() && text[nPos] != '\0')
    {
        const std::string_view rest = text.substr(nPos);
        switch (rest[0])
        {
        case '#':
            if (rest.size() >= 2 && (rest[1] == '#' || rest[1] == '<' || rest[1] == '>' || rest[1] == '/'))
            {
                // The '#' itself is dropped and only the byte after it becomes an element, so "#<"
                // shows '<' without opening a tag.
                nPos += 1 + AppendCharElement(rest.substr(1, 1));
            }
            else if (rest.size() >= 3 && IsAsciiDigit(rest[1]) && IsAsciiDigit(rest[2]))
            {
                // Two digits after '#' are plain text: only the '#' is used up here, and the
                // digits follow as characters in the next passes.
                nPos += AppendCharElement(rest);
            }
            else if (rest.size() >= 2 && IsAsciiLetter(rest[1]))
            {
                // ParseTag gets the two bytes as a tag, such as "#r", and finds the colour letter
                // after the '#'. An unknown letter leaves the '#' as a shown character.
                nPos += ParseTag(std::string(rest.substr(0, 2))) != 0 ? 2 : AppendCharElement(rest);
            }
            else if (rest.size() >= 5 && ParseLinkTag(std::string(rest.substr(0, 5))) != 0)
            {
                // The five bytes are taken as one whole tag: "#1z=5" asks for the picture "5", and
                // parsing goes on at the sixth byte.
                nPos += 5;
            }
            else
            {
                nPos += AppendCharElement(rest);
            }
            break;
        case '<':
        {
            // Escapes mean nothing inside a tag: the first '>' ends it.
            const std::size_t nClose = rest.find('>');
            if (nClose == std::string_view::npos)
            {
                // Without a closing '>' the '<' is an ordinary character, and the bytes after it
                // are parsed on their own.
                nPos += AppendCharElement(rest);
            }
            else if (nClose == 1)
            {
                // "<>" drops all style changes made since the start of this text, going back to
                // the style the call began with rather than to that of the previous tag.
                m_style = saved;
                nPos += 2;
            }
            else
            {
                const std::string tag(rest.substr(1, nClose - 1));
                // While the tag is parsed, the text behind it can be looked at through
                // m_textAfterTag, and m_nSkipAfterTag counts bytes of it to be passed over
                // together with the tag. Both are set anew for each tag, and the view is cleared
                // afterwards because it points into the caller's text.
                m_textAfterTag = rest.substr(nClose + 1);
                m_nSkipAfterTag = 0;
                // ParseLinkTag runs only if ParseTag took nothing, so a tag that holds both a
                // colour and a picture key changes the colour and embeds no picture.
                const bool bHandled = ParseTag(tag) != 0 || ParseLinkTag(tag) != 0;
                nPos += bHandled ? nClose + 1 + m_nSkipAfterTag : AppendCharElement(rest);
                m_textAfterTag = {};
            }
            break;
        }
        case '\r':
            // Carriage returns make no element, so "\r\n" gives a single line feed and ends just
            // one line.
            ++nPos;
            break;
        default:
            nPos += AppendCharElement(rest);
            break;
        }
    }
    // Must come before the next call, which resets the pending pointers and would lose a chain not
    // yet joined.
    LayoutPending();
    m_style = saved;
}

// Nonzero means the tag was handled and is not shown. Style keys are applied before address keys,
// so the text of a link in the same tag already has the new size and face.
int RichText::ParseTag(std::string tag)
{
    if (tag.find("notify") != std::string::npos)
    {
        // A tag containing "notify" is swallowed whole: none of its other keys is read and nothing
        // is shown for it.
        return 1;
    }
    const int nStyle = ParseStyleKeys(tag);
    const int nAddress = ParseAddressKeys(tag, UrlKey::Read);
    // A "url_load=" that goes to the hook decides alone: a tag the hook refuses is shown as text,
    // whatever the keys before it did.
    if (IsUrlLoadForHook(tag))
    {
        return nAddress;
    }
    return nStyle != 0 || nAddress != 0 ? 1 : 0;
}

// True only with the option on and at least two arguments. Otherwise the key is ignored, and the
// tag's other keys decide whether it was handled.
bool RichText::IsUrlLoadForHook(std::string_view tag) const
{
    const std::size_t nPos = tag.find("url_load=");
    return nPos != std::string::npos && HasOption(RTO_URL_LOAD) &&
           SplitArguments(ValueAt(tag, nPos, "url_load=")).size() >= 2;
}

// Applies every style key found, so one tag may set several. The three colour forms are tried in a
// fixed order and the last match wins: "color=" overrides "c=", and a '#' letter overrides both,
// wherever they stand in the tag. Bits are only added here, and a tag cannot turn bold off again
// except by "<>".
int RichText::ParseStyleKeys(std::string_view tag)
{
    int nResult = 0;
    for (const StyleKey& key : STYLE_KEYS)
    {
        if (tag.find(key.key) != std::string::npos)
        {
            m_style.nStyleBits |= key.nBit;
            nResult = 1;
        }
    }
    if (const std::size_t nPos = tag.find("c="); nPos != std::string::npos)
    {
        // The number is the colour word itself, red in the low byte: "c=255" is red, the same as
        // "color=FF0000".
        m_style.nColor = static_cast<u32>(TextToInt(tag.substr(nPos + 2)));
        nResult = 1;
    }
    if (const std::size_t nPos = tag.find("color="); nPos != std::string::npos)
    {
        m_style.nColor = HexColor(tag.substr(nPos + 6));
        nResult = 1;
    }
    if (const std::size_t nPos = tag.find('#'); nPos != std::string::npos && nPos + 1 < tag.size())
    {
        const char letter = LowerAscii(tag[nPos + 1]);
        const auto it = std::find_if(std::begin(COLOR_LETTERS), std::end(COLOR_LETTERS),
                                     [letter](const ColorLetter& entry) { return entry.letter == letter; });
        if (it != std::end(COLOR_LETTERS))
        {
            m_style.nColor = it->nColor;
            nResult = 1;
        }
    }
    if (const std::size_t nPos = tag.find("size="); nPos != std::string::npos)
    {
        const int nSize = TextToInt(tag.substr(nPos + 5));
        // The upper limit is applied first and the floor of 1 last, so the size stays at least 1
        // even if the limit is lower. With a limit of 40, "size=99" gives 40 and "size=0" gives 1.
        m_style.font.nSize = std::max(std::min(nSize, m_nMaxTagSize), 1);
        nResult = 1;
    }
    if (const std::size_t nPos = tag.find("face="); nPos != std::string::npos)
    {
        m_style.font.SetFaceName(ValueAt(tag, nPos, "face="));
        nResult = 1;
    }
    return nResult;
}

int RichText::ParseAddressKeys(std::string_view tag, UrlKey urlKey)
{
    int nResult = 0;
    if (const std::size_t nPos = tag.find("url="); nPos != std::string::npos && urlKey == UrlKey::Read)
    {
        const std::string_view address = ValueAt(tag, nPos, "url=");
        // The address doubles as the text shown. The key counts as handled even when its value is
        // empty and MakeLink adds nothing.
        MakeLink(address, address, {});
        nResult = 1;
    }
    if (const std::size_t nPos = tag.find("url_text="); nPos != std::string::npos)
    {
        const std::vector<std::string> args = SplitArguments(ValueAt(tag, nPos, "url_text="));
        if (args.size() >= 2)
        {
            // Arguments are address, shown text and an optional picture. With fewer than two the
            // key is not handled.
            MakeLink(args[0], args[1], args.size() > 2 ? std::string_view(args[2]) : std::string_view{});
            nResult = 1;
        }
    }
    if (IsUrlLoadForHook(tag))
    {
        const std::vector<std::string> args =
            SplitArguments(ValueAt(tag, tag.find("url_load="), "url_load="));
        const int nFlag = args.size() > 2 ? StringToken(args[2]).ToBool() : 0;
        // The tag has the address first, while the hook takes the shown text first. The hook's
        // answer replaces any result of the keys above, and the extra pointer is good only during
        // the call, as it points into args.
        nResult = UrlLoadHook(args[1], args[0], nFlag, args.size() > 3 ? args[3].c_str() : nullptr);
    }
    return nResult;
}

int RichText::UrlLoadHook(std::string_view /*text*/, std::string_view /*address*/, int /*nFlag*/,
                          const char* /*pExtra*/)
{
    // Zero refuses the address, which makes ParseTag report the tag as not handled.
    return 0;
}

// Appends the shown text as a run of link characters and ties one LinkElement to the run's first
// element. The text goes straight to AppendCharElement, so markup inside it is shown as it stands.
// Colour and style bits are changed only for the run and put back afterwards.
void RichText::MakeLink(std::string_view address, std::string_view shown, std::string_view picture)
{
    if (shown.empty())
    {
        return;
    }
    const auto appendShown = [this, shown]
    {
        for (std::size_t i = 0; i < shown.size();)
        {
            i += AppendCharElement(shown.substr(i));
        }
    };
    // Without an address there is nothing to open: the text shows in the current style.
    if (!HasOption(RTO_LINKS) || address.empty())
    {
        appendShown();
        return;
    }
    const u32 nColor = m_style.nColor;
    const u32 nBits = m_style.nStyleBits;
    m_style.nStyleBits |= RTE_LINK | RTE_UNDERLINE;
    m_style.nColor = LINK_COLOR;
    RichTextElement* pBefore = m_pPendingLast;
    appendShown();
    // The run starts after whatever was pending before it, or at the head of the chain if nothing
    // was. It is null when no character could be made, for example when the element pool gave
    // none.
    RichTextElement* pStart = pBefore != nullptr ? pBefore->pNext : m_pPendingFirst;
    if (pStart != nullptr)
    {
        if (LinkElement* pLink = AddObject(std::make_unique<LinkElement>()))
        {
            pLink->Init(address, picture, GetId());
            // The link is found again through the address of the run's first element, so the entry
            // is tied to that element and not to its position in the text.
            m_links[pStart] = pLink->GetId();
        }
        // A run of one character carries both the start and the end bit.
        pStart->nFlags |= RTE_LINK_START;
        m_pPendingLast->nFlags |= RTE_LINK_END;
    }
    m_style.nColor = nColor;
    m_style.nStyleBits = nBits;
}

int RichText::ParseLinkTag(std::string tag)
{
    using Handler = int (RichText::*)(const std::vector<std::string>&);
    // Pairs a key with the member function that reads its arguments.
    struct LinkKey
    {
        std::string_view key;
        Handler handler;
    };
    static constexpr LinkKey LINK_KEYS[] = {{"z=", &RichText::ParsePicture},
                                            {"m=", &RichText::ParseEmote},
                                            {"url_btn=", &RichText::ParseLinkButton}};
    // Keys are tried in table order, not in the order they have in the tag. The first one found
    // decides: if its handler returns 0, the later keys are not tried.
    for (const LinkKey& entry : LINK_KEYS)
    {
        if (const std::size_t nPos = tag.find(entry.key); nPos != std::string::npos)
        {
            return (this->*entry.handler)(SplitArguments(ValueAt(tag, nPos, entry.key)));
        }
    }
    return 0;
}

// Arguments are image, frame, width and height: "z=a,2,40,30" takes frame 2 at 40 by 30, while
// "z=a,2" passes a size of 0 by 0. Only an empty argument list returns 0.
int RichText::ParsePicture(const std::vector<std::string>& args)
{
    if (args.empty())
    {
        return 0;
    }
    const i32 nFrame = args.size() >= 2 ? TextToInt(args[1]) : 0;
    const auto [nWidth, nHeight] = SizeArguments(args);
    const ResourceRecord record = FindResource(args[0], nFrame);
    if (record.image == nullptr)
    {
        // A picture that cannot be found still counts as handled, so the reader sees nothing
        // instead of the raw tag.
        return 1;
    }
    if (auto* pHolder = AddObject(std::make_unique<ObjectHolder>()))
    {
        pHolder->CreatePicture(record, nWidth, nHeight);
        pHolder->SetDescription(PICTURE_DESCRIPTION);
        if (RichTextElement* pElement = MakeObjectElement(*pHolder))
        {
            AppendElement(pElement);
        }
    }
    return 1;
}

// Same argument places as a picture, but the second is not used. Frame 0 is looked up only to see
// that the resource exists; the animation is made from the name.
int RichText::ParseEmote(const std::vector<std::string>& args)
{
    if (args.empty())
    {
        return 0;
    }
    const auto [nWidth, nHeight] = SizeArguments(args);
    if (FindResource(args[0], 0).image == nullptr)
    {
        return 1;
    }
    if (auto* pHolder = AddObject(std::make_unique<ObjectHolder>()))
    {
        pHolder->CreateAnimation(args[0], nWidth, nHeight);
        pHolder->SetDescription(PICTURE_DESCRIPTION);
        if (RichTextElement* pElement = MakeObjectElement(*pHolder))
        {
            AppendElement(pElement);
        }
    }
    return 1;
}

int RichText::ParseLinkButton(const std::vector<std::string>& args)
{
    if (!HasOption(RTO_LINKS) || args.size() < 2)
    {
        // Without the links option the tag is refused and so appears as text, unlike a missing
        // image, which makes it vanish.
        return 0;
    }
    if (FindResource(args[1], 0).image == nullptr)
    {
        return 1;
    }
    // The element is taken before the holder is made, so an exhausted pool leaves no button
    // without an element. If the holder fails instead, the element is given back.
    RichTextElement* pElement = NewElement();
    auto* pHolder = pElement != nullptr ? AddObject(std::make_unique<ObjectHolder>()) : nullptr;
    if (pHolder == nullptr)
    {
        if (pElement != nullptr)
        {
            FreeElement(pElement);
        }
        return 1;
    }
    const auto [nWidth, nHeight] = SizeArguments(args);
    pHolder->CreateButton(args[1], GetId(), nWidth, nHeight);
    pHolder->SetDataText(args[0]);
    pHolder->SetDescription(args[0]);
    pHolder->SetRect(GetTextCanvasRect());
    pHolder->SetZ(GetObjectDepth());
    pElement->nFlags = RTE_OBJECT | RTE_BUTTON;
    pElement->nWidth = static_cast<u16>(pHolder->GetWidthInt());
    pElement->nHeight = static_cast<u16>(pHolder->GetHeightInt());
    pElement->SetObjectId(pHolder->GetId());
    AppendElement(pElement);
    return 1;
}

// Makes one character in the current style and returns the bytes used. This is 0 only for empty
// text; even when no element can be made the bytes count as used, so that callers' loops move on.
u32 RichText::AppendCharElement(std::string_view text)
{
    if (text.empty())
    {
        return 0;
    }
    const bool bDouble = IsGbkLeadByte(text[0]);
    // A lead byte that ends the text has no character to make.
    if (bDouble && text.size() < 2)
    {
        return 1;
    }
    RichTextElement* pElement = NewElement();
    const u32 nConsumed = bDouble ? 2 : 1;
    if (pElement == nullptr)
    {
        return nConsumed;
    }
    // Width and height are stored in 16 bits, so a larger size would wrap around when cast.
    const i32 nSize = std::clamp<i32>(m_style.font.nSize, 1, std::numeric_limits<u16>::max());
    std::memcpy(pElement->content, text.data(), nConsumed);
    pElement->nHeight = static_cast<u16>(nSize);
    if (bDouble)
    {
        pElement->nWidth = static_cast<u16>(nSize);
        // Twice the spacing keeps a double-byte character as wide as two single-byte ones: at size
        // 16 with spacing 1 it takes 16 + 2 = 18 pixels, and two of the others take 2 * (8 + 1) =
        // 18.
        pElement->nSpacing = 2 * m_nLetterSpacing;
        pElement->nFlags = m_style.nStyleBits | RTE_DOUBLE_BYTE;
    }
    else
    {
        pElement->nWidth = static_cast<u16>(nSize / 2);
        pElement->nSpacing = m_nLetterSpacing;
        pElement->nFlags = m_style.nStyleBits | RTE_SINGLE_BYTE | (text[0] == '\n' ? RTE_NEWLINE : 0);
    }
    pElement->nColor = m_style.nColor;
    pElement->pFace = FindOrAddFace(m_style.font.GetFaceName());
    AppendElement(pElement);
    return nConsumed;
}

// Adds to the pending chain only; m_pLast and the box's element count stay as they are until
// LayoutPending.
void RichText::AppendElement(RichTextElement* pElement)
{
    pElement->pNext = nullptr;
    if (m_pPendingFirst == nullptr)
    {
        m_pPendingFirst = pElement;
        if (m_pFirst == nullptr)
        {
            // In an empty box the pending chain is also the document's head. LayoutPending relies
            // on this equality to tell first text from text going in before the caret.
            m_pFirst = pElement;
        }
    }
    else
    {
        m_pPendingLast->pNext = pElement;
    }
    m_pPendingLast = pElement;
    ++m_nPendingCount;
}

// Places the object in the box's canvas and depth, then wraps it in an element that holds its id
// and size. The element is not yet in the chain; the caller appends it. Null means the pool gave
// none.
RichTextElement* RichText::MakeObjectElement(EngineNode& object)
{
    if ((GetFlags() & NODE_FLAG_TOP_LAYER) != 0)
    {
        object.SetTopLayer();
    }
    SetEmbeddedRect(object, GetTextCanvasRect());
    object.SetZ(GetObjectDepth());
    object.Invalidate();
    RichTextElement* pElement = NewElement();
    if (pElement == nullptr)
    {
        return nullptr;
    }
    pElement->nFlags = RTE_OBJECT;
    pElement->nWidth = static_cast<u16>(EmbeddedWidth(object));
    pElement->nHeight = static_cast<u16>(EmbeddedHeight(object));
    pElement->SetObjectId(object.GetId());
    // Spaced like a double-byte character.
    pElement->nSpacing = 2 * m_nLetterSpacing;
    return pElement;
}

void RichText::AddFontFace(std::string_view name)
{
    if (m_nFaceCount >= MAX_FACES)
    {
        return;
    }
    RichTextFont font;
    font.SetFaceName(name);
    // Copies the name in the form RichTextFont stores it, which is the form FindOrAddFace
    // compares. Duplicates are not looked for here.
    std::memcpy(m_faces[m_nFaceCount].data(), font.szFaceName, RichTextFont::FACE_NAME_SIZE);
    ++m_nFaceCount;
}

// Returns a pointer to a table entry, not to the name passed in, so elements can keep it after the
// tag's text is gone. The result is not null: an empty name with an empty table becomes the first
// entry.
const char* RichText::FindOrAddFace(std::string_view name)
{
    RichTextFont font;
    // The name goes through RichTextFont first, so that it is compared in the same stored form as
    // the entries.
    font.SetFaceName(name);
    const std::string_view face = font.GetFaceName();
    // A text without a face tag, and any face once the table is full, takes the first face.
    if (face.empty() && m_nFaceCount > 0)
    {
        return m_faces[0].data();
    }
    for (std::size_t i = 0; i < m_nFaceCount; ++i)
    {
        if (face == std::string_view(m_faces[i].data()))
        {
            return m_faces[i].data();
        }
    }
    if (m_nFaceCount < MAX_FACES)
    {
        AddFontFace(face);
        return m_faces[m_nFaceCount - 1].data();
    }
    return m_faces[0].data();
}

} // namespace engine
