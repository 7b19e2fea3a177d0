// Texts of any bytes, as the server and the hall send them, added to rich-text boxes of any of
// the options that change parsing and layout, then scrolled, edited and laid out again: the box
// must keep its chain and its counts consistent, and the same bytes once escaped must show as
// characters only.
#include "engine/core/GameCore.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/ByteReader.h"
#include "tests/support/engine/DiscardingPaintModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>

namespace
{

using namespace engine;
using engine::test::DiscardingPaintModule;

struct FuzzHeader
{
    u8 nOptions; // bit 0 links, 1 url_load, 2 single line, 3 edit, 4 selectable, 5 scroll bars
    u8 nViewWidth;
    u8 nViewHeight;
    u8 nMaxLines;
    i8 nLineSpacing;
    u8 nSteps;
};
static_assert(sizeof(FuzzHeader) == 6);
static_assert(std::is_trivially_copyable_v<FuzzHeader>);

[[noreturn]] void Fault()
{
    std::abort();
}

// One engine for every run; its object module ticks on a clock of the run's own.
class FuzzEngine
{
public:
    FuzzEngine()
    {
        static_cast<void>(
            m_core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(m_core.LoadModule(std::make_unique<DiscardingPaintModule>(), ModuleStart::Active,
                                            ModuleGuard::Unguarded));
        m_pObjects = static_cast<ObjectModule*>(m_core.FindModule(MODULE_ID_OBJECT));
        m_pObjects->SetViewCentre(400, 300);
        m_pObjects->SetScreenSize(800, 600);
    }

    [[nodiscard]] ObjectModule& Objects() { return *m_pObjects; }
    // Enough updates for deferred repaints and removals to be done.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            m_core.TickModule(*m_pObjects, m_nNow += 1000);
    }

private:
    GameCore m_core;
    ObjectModule* m_pObjects = nullptr;
    u32 m_nNow = 0;
};

FuzzEngine& Engine()
{
    static FuzzEngine* pEngine = new FuzzEngine();
    return *pEngine;
}

u32 OptionsOf(u8 nBits)
{
    constexpr u32 OPTIONS[] = {RTO_LINKS, RTO_URL_LOAD,   RTO_SINGLE_LINE,
                               RTO_EDIT,  RTO_SELECTABLE, RTO_SCROLLBARS};
    u32 nOptions = 0;
    for (std::size_t i = 0; i < std::size(OPTIONS); ++i)
        if ((nBits >> i) & 1)
            nOptions |= OPTIONS[i];
    return nOptions;
}

// The chain ends where the box says, holds as many elements as it counts, and lies inside the
// document that the box keeps.
void CheckChain(const RichText& box)
{
    i32 nCount = 0;
    const RichTextElement* pLast = nullptr;
    for (const RichTextElement* e = box.GetFirstElement(); e != nullptr; e = e->pNext)
    {
        if (++nCount > box.GetElementCount() || (!e->Has(RTE_HIDDEN) && e->nLineTop < box.GetDocumentTop()))
            Fault();
        pLast = e;
    }
    if (nCount != box.GetElementCount() || pLast != box.GetLastElement())
        Fault();
    if (box.GetLineCount() > std::max(box.GetMaxLines(), 1) || box.GetScrollY() < box.GetDocumentTop())
        Fault();
}

void Exercise(RichText& box, const FuzzHeader& header)
{
    for (u8 nStep = 0; nStep < header.nSteps % 8; ++nStep)
    {
        switch ((header.nSteps >> 3 ^ nStep) % 6)
        {
        case 0:
            box.ScrollLineDown();
            break;
        case 1:
            box.ScrollLineUp();
            break;
        case 2:
            box.DeleteElementAt(nStep);
            break;
        case 3:
            box.SetViewSize(header.nViewHeight + 1, header.nViewWidth + 1);
            break;
        case 4:
            box.HideElementAt(nStep);
            box.RelayoutAll();
            break;
        default:
            box.SelectAll();
            box.Backspace();
            break;
        }
        CheckChain(box);
    }
}

} // namespace

// The font library keeps what it matched in caches the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// Fonts are found and loaded once, before any input.
extern "C" int LLVMFuzzerInitialize(int* /*pArgc*/, char*** /*pArgv*/)
{
    ObjectModule& objects = Engine().Objects();
    auto* pBox = static_cast<RichText*>(objects.AddObject(std::make_unique<RichText>(), nullptr));
    pBox->Create(100, 50, RTO_IMMEDIATE, 0);
    pBox->AddText("字a<e=b>字a<><e=i,e=u>字a<face=黑体>字a");
    objects.RemoveObject(pBox->GetId());
    Engine().Settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    host::ByteReader reader(std::span<const u8>(pData, nSize));
    FuzzHeader header{};
    if (!reader.ReadRecord(header))
        return 0;
    const std::span<const u8> rest = reader.GetRest();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

    ObjectModule& objects = Engine().Objects();
    auto* pBox = static_cast<RichText*>(objects.AddObject(std::make_unique<RichText>(), nullptr));
    pBox->Create(header.nViewWidth + 1, header.nViewHeight + 1, OptionsOf(header.nOptions), 0);
    pBox->SetMaxLines(header.nMaxLines);
    if (header.nLineSpacing != 0)
        pBox->SetLineSpacing(header.nLineSpacing);
    // A text in pieces, as chat lines come one after the other.
    for (std::size_t nAt = 0; nAt < text.size();)
    {
        const std::size_t nPiece =
            std::min<std::size_t>(text.size() - nAt, 1 + static_cast<u8>(text[nAt]) % 64);
        pBox->AddText(text.substr(nAt, nPiece));
        nAt += nPiece;
        CheckChain(*pBox);
    }
    Exercise(*pBox, header);
    Engine().Settle();
    CheckChain(*pBox);

    pBox->Clear();
    pBox->AddText(EscapeRichText(text));
    for (const RichTextElement* e = pBox->GetFirstElement(); e != nullptr; e = e->pNext)
        if (!e->IsCharacter() || e->Has(RTE_LINK))
            Fault();
    objects.RemoveObject(pBox->GetId());
    Engine().Settle();
    return 0;
}
