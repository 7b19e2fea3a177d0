// Fixed walls played whole: each kept debug deal (tests/peers/mahjong/walls) gives one case of a
// hand the shuffled hands meet only now and then, played to its end by the client's auto-play
// against the computer seats, as the hands run does with shuffled walls.
#include "engine/objects/ImagePrimitive.h"
#include "host/Profile.h"
#include "mahjong/MahjongTile.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/support/ScratchFolder.h"
#include "tests/variant/ClockedRunFixture.h"
#include "variant/VariantSidePanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace program_window_test
{
namespace
{

namespace wire = mahjong_wire;
using Declaration = TestMahjongTable::Declaration;
using Notice = TestMahjongTable::Notice;

constexpr i32 CLIENT_CHAIR = static_cast<i32>(TestHall::SAMPLE_CHAIR);
// Chair 0 declares tian jiao on a ready deal and chair 2 dances on a ready discard; the client's
// chair sings by its auto-play whenever it is offered.
constexpr std::array<Declaration, TestMahjongTable::CHAIRS> DECLARATIONS{
    Declaration::TianJiao, Declaration::None, Declaration::Dance, Declaration::None};
// The end record's result kind of each seat (word 140 + seat): ready at the wall's end, or still
// playing without a ready hand (0).
constexpr std::size_t END_KIND_WORD = 140;
constexpr i32 KIND_READY = 32;
constexpr i32 KIND_PLAYING = 0;

enum class Case
{
    TianJiao,
    ClientSings,
    ComputerDances,
    RobbedAddedKong,
    TwoWinnersOnOneDiscard,
    WallEndReadyAndUnready,
    ConcealedKong,
    ExposedKong,
    AddedKong,
    Count
};

constexpr std::array<const char*, static_cast<std::size_t>(Case::Count)> CASE_NAMES{
    "tian_jiao", "client_sings",   "computer_dances", "robbed_added_kong", "two_winners_on_one_discard",
    "wall_end",  "concealed_kong", "exposed_kong",    "added_kong"};

using Cases = std::array<bool, static_cast<std::size_t>(Case::Count)>;

i32 NoticeWord(const Notice& notice, std::size_t nWord)
{
    i32 nValue = 0;
    if (notice.data.size() >= (nWord + 1) * 4)
        std::memcpy(&nValue, notice.data.data() + nWord * 4, 4);
    return nValue;
}

struct KongCodes
{
    u32 nRequest;
    u32 nNotice;
    Case kind;
};
constexpr std::array<KongCodes, 3> KONGS{{{wire::AN_GANG, wire::AN_GANG_DONE, Case::ConcealedKong},
                                          {wire::MING_GANG, wire::MING_GANG_DONE, Case::ExposedKong},
                                          {wire::BU_GANG, wire::BU_GANG_DONE, Case::AddedKong}}};

// Which cases a finished hand held, from what the table keeps of it, the notices it told and the
// requests the client made (its own kongs are not told back to it).
Cases SurveyHand(const TestMahjongTable& table, const std::vector<Notice>& notices,
                 const std::vector<TestGameServer::Request>& clientRequests)
{
    Cases cases{};
    const auto set = [&](Case c) { cases[static_cast<std::size_t>(c)] = true; };
    const std::array<i32, TestMahjongTable::CHAIRS> answers = table.GetTianJiaoAnswers();
    for (i32 nChair = 0; nChair < TestMahjongTable::CHAIRS; ++nChair)
    {
        const TestMahjongTable::Declared declared = table.GetDeclared(nChair);
        if (answers[static_cast<std::size_t>(nChair)] == 1)
            set(Case::TianJiao);
        if (nChair == CLIENT_CHAIR && declared.nSing != 0)
            set(Case::ClientSings);
        if (nChair != CLIENT_CHAIR && declared.nDance != 0)
            set(Case::ComputerDances);
    }
    const std::vector<TestMahjongTable::Win> wins = table.GetWins();
    if (std::any_of(wins.begin(), wins.end(),
                    [](const auto& win) { return win.nHuKind == wire::HU_BY_ACTION; }))
        set(Case::RobbedAddedKong);
    int nWinsOnThrow = 0;
    for (const Notice& notice : notices)
    {
        if (notice.nCode == wire::TILES_THROWN)
            nWinsOnThrow = 0;
        if (notice.nCode == wire::HU_DONE && NoticeWord(notice, 2) == wire::HU_DONE_WON &&
            NoticeWord(notice, 5) == wire::HU_BY_DISCARD && ++nWinsOnThrow == 2)
            set(Case::TwoWinnersOnOneDiscard);
        for (const KongCodes& kong : KONGS)
            if (notice.nCode == kong.nNotice)
                set(kong.kind);
    }
    for (const TestGameServer::Request& request : clientRequests)
        for (const KongCodes& kong : KONGS)
            if (request.nCode == kong.nRequest)
                set(kong.kind);
    const std::vector<u8> record = table.GetEndRecord();
    const std::array<i32, TestMahjongTable::CHAIRS> kinds = EndWords(record, END_KIND_WORD);
    if (table.WasWallEmptied() && std::count(kinds.begin(), kinds.end(), KIND_READY) > 0 &&
        std::count(kinds.begin(), kinds.end(), KIND_PLAYING) > 0)
        set(Case::WallEndReadyAndUnready);
    return cases;
}

// The chairs that added a kong to a pung, as the table told it and as the client asked it.
std::vector<i32> AddedKongChairs(const std::vector<Notice>& notices,
                                 const std::vector<TestGameServer::Request>& clientRequests)
{
    std::vector<i32> chairs;
    for (const Notice& notice : notices)
        if (notice.nCode == wire::BU_GANG_DONE)
            chairs.push_back(NoticeWord(notice, wire::W_CHAIR));
    for (const TestGameServer::Request& request : clientRequests)
        if (request.nCode == wire::BU_GANG)
            chairs.push_back(CLIENT_CHAIR);
    return chairs;
}

// A hand of four computer seats as the test server deals it for the client's table, the client's
// chair looked on at and played as its auto-play would: the drawn tile thrown, no pung, a sing
// whenever its throw leaves it ready.
TestMahjongTable::Config ComputerTable(u32 nSeed, const std::string& testIni)
{
    TestMahjongTable::Config config;
    config.nRoomId = TestHall::SAMPLE_ROOM;
    config.nTableNumber = TestHall::SAMPLE_TABLE;
    config.userIds[TestHall::SAMPLE_CHAIR] = TestHall::SAMPLE_USER_ID;
    config.nLookOnChair = CLIENT_CHAIR;
    config.nAutoPlayChair = CLIENT_CHAIR;
    config.play = TestMahjongTable::ComputerPlay::Claiming;
    config.bTianJiao = true;
    config.nSeed = nSeed;
    config.testIni = testIni;
    config.declarations = DECLARATIONS;
    config.declarations[static_cast<std::size_t>(CLIENT_CHAIR)] = Declaration::Sing;
    return config;
}

bool PlayComputerHand(const TestMahjongTable::Config& config, Cases& cases)
{
    TestMahjongTable table(config);
    std::vector<Notice> notices;
    table.SetSender([&](const Notice& notice) { notices.push_back(notice); });
    if (!table.StartHand())
        return false;
    table.StepUntilIdle(100000);
    cases = SurveyHand(table, notices, {});
    return table.IsHandOver();
}

std::string WallPath(const char* pName)
{
    return std::string(QV_WALLS_FOLDER) + "/" + pName + ".ini";
}

// A kept wall and the cases it gives.
struct KeptWall
{
    const char* pFile;
    std::vector<Case> cases;
};

const std::vector<KeptWall>& KeptWalls()
{
    static const std::vector<KeptWall> walls{
        {"robbed_added_kong",
         {Case::RobbedAddedKong, Case::AddedKong, Case::ComputerDances, Case::WallEndReadyAndUnready}},
        {"tian_jiao", {Case::TianJiao, Case::ConcealedKong, Case::WallEndReadyAndUnready}},
        {"client_sings", {Case::ClientSings, Case::ComputerDances, Case::WallEndReadyAndUnready}},
        {"two_winners_on_one_discard", {Case::TwoWinnersOnOneDiscard, Case::ExposedKong}},
    };
    return walls;
}

std::string MissingCases(const KeptWall& wall, const Cases& cases)
{
    std::string missing;
    for (const Case c : wall.cases)
        if (!cases[static_cast<std::size_t>(c)])
            missing += std::string(" ") + CASE_NAMES[static_cast<std::size_t>(c)];
    return missing;
}

} // namespace

// The search that found the kept walls: QV_FIND_WALLS seeds of four computer seats, the first
// seeds of each case printed and each one's deal written to QV_FIND_WALLS_DIR/seed<n>.ini (Made
// unset: the hand's own wall, dice and banker); the tian jiao, which wants a ready deal, among
// twenty times as many deals. Skipped without the variables.
TEST(VariantFixedWallsSearch, FindsEachCaseInShuffledHands)
{
    const char* pSeeds = std::getenv("QV_FIND_WALLS");
    const char* pFolder = std::getenv("QV_FIND_WALLS_DIR");
    if (pSeeds == nullptr || pFolder == nullptr)
        GTEST_SKIP() << "QV_FIND_WALLS and QV_FIND_WALLS_DIR not set";
    const u32 nSeeds = static_cast<u32>(std::strtoul(pSeeds, nullptr, 10));
    const auto dump = [&](u32 nSeed)
    {
        Cases again{};
        const std::string path = std::string(pFolder) + "/seed" + std::to_string(nSeed) + ".ini";
        return PlayComputerHand(ComputerTable(nSeed, path), again);
    };
    std::array<std::vector<u32>, static_cast<std::size_t>(Case::Count)> found;
    for (u32 nSeed = 1; nSeed <= nSeeds; ++nSeed)
    {
        Cases cases{};
        ASSERT_TRUE(PlayComputerHand(ComputerTable(nSeed, ""), cases)) << "seed " << nSeed;
        bool bDumped = false;
        for (std::size_t c = 0; c < cases.size(); ++c)
        {
            if (!cases[c] || found[c].size() >= 30)
                continue;
            if (!bDumped)
            {
                ASSERT_TRUE(dump(nSeed));
            }
            bDumped = true;
            found[c].push_back(nSeed);
        }
    }
    std::vector<u32>& tianJiao = found[static_cast<std::size_t>(Case::TianJiao)];
    for (u32 nSeed = 1; nSeed <= 20 * nSeeds && tianJiao.size() < 30; ++nSeed)
    {
        if (std::find(tianJiao.begin(), tianJiao.end(), nSeed) != tianJiao.end())
            continue;
        TestMahjongTable table(ComputerTable(nSeed, ""));
        table.SetSender([](const Notice&) {});
        ASSERT_TRUE(table.StartHand());
        const std::array<i32, TestMahjongTable::CHAIRS> answers = table.GetTianJiaoAnswers();
        if (std::count(answers.begin(), answers.end(), 1) == 0)
            continue;
        ASSERT_TRUE(dump(nSeed));
        tianJiao.push_back(nSeed);
    }
    for (std::size_t c = 0; c < found.size(); ++c)
    {
        std::printf("walls: %s:", CASE_NAMES[c]);
        for (const u32 nSeed : found[c])
            std::printf(" %u", nSeed);
        std::printf("\n");
    }
}

// The notices of a hand of four computer seats, but the start record (its game id is the seed's).
std::vector<Notice> PlayedNotices(const TestMahjongTable::Config& config)
{
    TestMahjongTable table(config);
    std::vector<Notice> notices;
    table.SetSender(
        [&](const Notice& notice)
        {
            if (notice.nCode != wire::GAME_START)
                notices.push_back(notice);
        });
    EXPECT_TRUE(table.StartHand());
    table.StepUntilIdle(100000);
    EXPECT_TRUE(table.IsHandOver());
    return notices;
}

bool SameNotices(const std::vector<Notice>& a, const std::vector<Notice>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Notice& x, const Notice& y)
                      { return x.nCode == y.nCode && x.data == y.data; });
}

// A hand writes its deal into a file without Made; with Made set the file deals that hand again
// under another seed, and each kept wall deals one hand whatever the seed.
TEST(VariantFixedWallsSearch, ADealFileDealsItsHandWhateverTheSeed)
{
    ScratchFolder folder;
    const std::string path = folder.GetPath() + "/test.ini";
    const std::vector<Notice> shuffled = PlayedNotices(ComputerTable(7, path));
    ASSERT_FALSE(shuffled.empty());
    ASSERT_TRUE(host::WriteProfileInt("Card", "Made", 1, path));
    EXPECT_TRUE(SameNotices(PlayedNotices(ComputerTable(8, path)), shuffled));
    EXPECT_FALSE(SameNotices(PlayedNotices(ComputerTable(8, "")), shuffled));
    for (const KeptWall& wall : KeptWalls())
        EXPECT_TRUE(SameNotices(PlayedNotices(ComputerTable(1, WallPath(wall.pFile))),
                                PlayedNotices(ComputerTable(2, WallPath(wall.pFile)))))
            << wall.pFile;
}

// What the client's screen showed during a hand, looked at after every round.
struct ScreenSeen
{
    // Seats that showed the "hu" mark, and its showings away from the seat's anchor.
    std::array<bool, TestMahjongTable::CHAIRS> hu{};
    int nHuOffAnchor = 0;
    // The most tiles laid as a kong at each seat at once.
    std::array<int, TestMahjongTable::CHAIRS> kongTiles{};
};

// The table's side panel, keeping every chat line written to it.
class ChatKeepingPanel : public CVariantSidePanel
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
        return CVariantSidePanel::OnEvent(event);
    }

    std::vector<std::string> lines;
};

// The table screen with that side panel in place of its own.
class ChatKeepingFrame : public OpenedTableFrame
{
public:
    void SetSubSystem(std::unique_ptr<engine::EngineObject> /*pSubSystem*/) override
    {
        auto pPanel = std::make_unique<ChatKeepingPanel>();
        pChat = pPanel.get();
        OpenedTableFrame::SetSubSystem(std::move(pPanel));
    }

    ChatKeepingPanel* pChat = nullptr; // owned by the frame
};

class ChatKeepingApp : public CountedProgramApp
{
public:
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override
    {
        auto pFrame = std::make_unique<ChatKeepingFrame>();
        pOpened = pFrame.get();
        pKeeping = pFrame.get();
        return pFrame;
    }

    ChatKeepingFrame* pKeeping = nullptr; // the object module owns it
};

// The meld kind the view gives a kong's tiles.
constexpr i32 MELD_KONG = 2;

// A hand as the server played it: the cases it gave, the wins, the chairs that added a kong and
// the end record.
struct PlayedHand
{
    Cases cases{};
    std::vector<TestMahjongTable::Win> wins;
    std::vector<i32> addedKongs;
    std::vector<u8> endRecord;
};

class VariantFixedWallsRunTest : public ClockedRunFixture
{
protected:
    VariantFixedWallsRunTest() : ClockedRunFixture(1) {}

    // The next hand dealt from the file and played to its result on auto-play.
    [[nodiscard]] PlayedHand PlayWall(const std::string& path)
    {
        seats.DealFrom({path, DECLARATIONS});
        const std::size_t nRequestsBefore = server.GetRequests().size();
        PlayOneHand(++m_nHand);
        PlayedHand played;
        if (HasFatalFailure())
            return played;
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        const std::vector<TestGameServer::Request> handRequests(
            requests.begin() + static_cast<std::ptrdiff_t>(nRequestsBefore), requests.end());
        EXPECT_TRUE(seats.ReadTable(
            [&](const TestMahjongTable& table)
            {
                const std::vector<Notice> notices = table.GetSentNotices();
                played.cases = SurveyHand(table, notices, handRequests);
                played.wins = table.GetWins();
                played.addedKongs = AddedKongChairs(notices, handRequests);
                played.endRecord = table.GetEndRecord();
            }));
        return played;
    }

    std::size_t m_nHand = 0;

    void WatchScreen(ScreenSeen& seen)
    {
        m_onFrame = [this, &seen]
        {
            const engine::ResourceRecord hu = m_pView->FindResource("hu", 0);
            for (i32 nSeat = 0; nSeat < TestMahjongTable::CHAIRS; ++nSeat)
            {
                const auto seat = static_cast<std::size_t>(nSeat);
                if (engine::ImagePrimitive* pMark = m_pView->GetSeatMark(nSeat);
                    pMark != nullptr && pMark->IsShown() && pMark->GetPicture() != nullptr &&
                    pMark->GetPicture()->GetRecord().image == hu.image)
                {
                    seen.hu[seat] = true;
                    engine::Point anchor;
                    m_pView->GetSeatAnchor(anchor, nSeat);
                    seen.nHuOffAnchor += static_cast<i32>(pMark->GetX()) != anchor.x ||
                                                 static_cast<i32>(pMark->GetY()) != anchor.y
                                             ? 1
                                             : 0;
                }
                int nKong = 0;
                for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
                    if (const CMahjongTile* pTile = m_pView->GetHandTile(nSeat, i);
                        pTile != nullptr && pTile->m_nMeldKind == MELD_KONG)
                        ++nKong;
                seen.kongTiles[seat] = std::max(seen.kongTiles[seat], nKong);
            }
        };
    }
};

// The kept walls one after another on the client's auto-play: each hand ends with the server's
// scores in its result, summing to zero, and gives its cases with the client's chair played by
// the client.
TEST_F(VariantFixedWallsRunTest, AutoPlayPlaysEachKeptWallThroughItsCases)
{
    auto pApp = std::make_unique<ChatKeepingApp>();
    ChatKeepingApp& keeping = *pApp;
    StartAtTheTable(std::move(pApp));
    ASSERT_FALSE(HasFatalFailure());
    for (const KeptWall& wall : KeptWalls())
    {
        ScreenSeen seen;
        WatchScreen(seen);
        ASSERT_NE(keeping.pKeeping->pChat, nullptr);
        const std::vector<std::string>& chat = keeping.pKeeping->pChat->lines;
        const std::size_t nChatBefore = chat.size();
        const PlayedHand played = PlayWall(WallPath(wall.pFile));
        m_onFrame = nullptr;
        ASSERT_FALSE(HasFatalFailure()) << wall.pFile;
        EXPECT_EQ(MissingCases(wall, played.cases), "") << wall.pFile;
        // Every winner's seat showed the "hu" mark at its anchor (both winners of one discard, the
        // robber of an added kong), and no other seat did.
        std::array<bool, TestMahjongTable::CHAIRS> winners{};
        for (const TestMahjongTable::Win& win : played.wins)
            winners[static_cast<std::size_t>(m_pView->ChairToSeat(win.nChair))] = true;
        EXPECT_EQ(seen.hu, winners) << wall.pFile;
        EXPECT_EQ(seen.nHuOffAnchor, 0) << wall.pFile;
        // At the wall's end each seat still playing without a ready hand pays the ready ones: one
        // 大叫 line each in the chat.
        const std::array<i32, TestMahjongTable::CHAIRS> kinds = EndWords(played.endRecord, END_KIND_WORD);
        const bool bAnyReady = std::count(kinds.begin(), kinds.end(), KIND_READY) > 0;
        const auto nUnready = std::count(kinds.begin(), kinds.end(), KIND_PLAYING);
        EXPECT_EQ(std::count_if(chat.begin() + static_cast<std::ptrdiff_t>(nChatBefore), chat.end(),
                                [](const std::string& line)
                                { return line.find("未听牌 大叫给：") != std::string::npos; }),
                  bAnyReady ? nUnready : 0)
            << wall.pFile;
        // An added kong that was not robbed lay as four tiles on its pung.
        for (const i32 nChair : played.addedKongs)
            EXPECT_GE(seen.kongTiles[static_cast<std::size_t>(m_pView->ChairToSeat(nChair))], 4)
                << wall.pFile << " chair " << nChair;
    }
}

// The search's second half: every deal the search wrote (QV_FIND_WALLS_DIR/seed<n>.ini, Made set
// by hand) played by the client, the cases each gave printed. Skipped without the variable.
TEST_F(VariantFixedWallsRunTest, TriesFoundWallsInTheClient)
{
    const char* pFolder = std::getenv("QV_FIND_WALLS_DIR");
    if (pFolder == nullptr)
        GTEST_SKIP() << "QV_FIND_WALLS_DIR not set";
    m_bEndStalledHands = true;
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(pFolder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
    {
        const std::size_t nStalledBefore = m_stalled.size();
        const PlayedHand played = PlayWall(file.string());
        ASSERT_FALSE(HasFatalFailure()) << file;
        std::printf("walls in the client: %s%s:", file.filename().c_str(),
                    m_stalled.size() > nStalledBefore ? " (stalled)" : "");
        for (std::size_t c = 0; c < played.cases.size(); ++c)
            if (played.cases[c])
                std::printf(" %s", CASE_NAMES[c]);
        std::printf("\n");
        std::fflush(stdout);
    }
}

} // namespace program_window_test
