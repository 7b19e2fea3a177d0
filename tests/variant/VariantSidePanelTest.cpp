/*
 * Checks which chat lines the side panel writes for a safe-box notice. The fixture puts a recorder
 * in the application's side panel slot, so lines sent as add-chat events end up in a list. Each
 * check passes one record to the panel and compares the whole list, so an extra, missing or
 * reordered line fails.
 */
#include "variant/VariantSidePanel.h"

#include "engine/core/EngineEvent.h"
#include "frame_ui/chat/ChatRecords.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/variant/VariantTestApp.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace side_panel_test
{

// The chat lines the application adds, as the side panel would show them.
class ChatLines : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        // The text is copied into a string, which must not be built from null.
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.BorrowText() != nullptr)
            lines.emplace_back(event.BorrowText());
        return 1;
    }

    std::vector<std::string> lines;
};

constexpr i32 MY_CHAIR = 2;
constexpr i32 TABLE_BASE_SILVER = 300;

class VariantSidePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.SitAt(MY_CHAIR);
        app.pSidePanel = &chat;
        // The name contains markup on purpose: the expected lines show it as #<c=255#>, escaped,
        // so a nickname cannot colour the chat.
        app.Seat(MY_CHAIR, TestVariantApp::ME, "我<c=255>");
        app.Seat(0, 40, "别人");
        // Slot 9 is the base silver that a notice is compared with: 300 adds no line, 500 does.
        app.GetVariantData().GetGameState()[9] = TABLE_BASE_SILVER;
    }

    std::vector<std::string> Notice(u32 nUserId, u32 nChair, u32 nKind, i32 nBaseSilver)
    {
        // Without this, lines from an earlier call would be returned again.
        chat.lines.clear();
        SafeBoxChangeRecord record;
        record.nUserId = nUserId;
        record.nChair = nChair;
        record.nKind = nKind;
        record.nAmount = 120;
        record.nSilver = 880;
        record.nBaseSilver = nBaseSilver;
        panel.OnSafeBoxNotice(record);
        return chat.lines;
    }

    TestVariantApp app;
    ChatLines chat;
    CVariantSidePanel panel;
};

TEST_F(VariantSidePanelTest, OnlyTheSeatedPlayerWhoMadeATransferHearsOfIt)
{
    const std::string taken =
        " <z=kv系统通知> <c=255>我#<c=255#><>从保险箱中取出<c=255>120<>两银子, 现有<c=255>880<>两银子 \r\n";
    const std::string saved =
        " <z=kv系统通知> <c=255>我#<c=255#><>存入<c=255>120<>两银子到保险箱, 现有<c=255>880<>两银子 \r\n";
    const std::string baseSilver = " <z=kv系统通知> 当前基础银为<c=255>500<>两 \r\n";
    EXPECT_EQ(Notice(TestVariantApp::ME, MY_CHAIR, 1, TABLE_BASE_SILVER), std::vector<std::string>({taken}));
    EXPECT_EQ(Notice(TestVariantApp::ME, MY_CHAIR, 2, 500), std::vector<std::string>({saved, baseSilver}));
    // Another player's transfer: only the new base silver.
    EXPECT_EQ(Notice(40, 0, 1, 500), std::vector<std::string>({baseSilver}));
    EXPECT_EQ(Notice(40, 0, 2, TABLE_BASE_SILVER), std::vector<std::string>{});
    // Zero differs from 300 too, yet must not be announced as a new base silver.
    EXPECT_EQ(Notice(40, 0, 1, 0), std::vector<std::string>{});
    // Looking on at my chair, I hear of no transfer.
    app.SitAt(MY_CHAIR, true);
    EXPECT_EQ(Notice(TestVariantApp::ME, MY_CHAIR, 1, TABLE_BASE_SILVER), std::vector<std::string>{});
}

} // namespace side_panel_test
