#pragma once

#include "frame_ui/controls/TemplateDialog.h"

#include <string>
#include <vector>

class CChatText;
class CInputBox;

// The page that explains the protection result: "/security/calculate.html" on the platform's web
// site, [GAMESET] SecurityHost of the game's ini.
[[nodiscard]] std::string GetKeyHelpUrl();

// One piece of the drawn challenge: its x on the canvas and its text.
struct ChallengePiece
{
    i32 x = 0;
    std::string text;

    bool operator==(const ChallengePiece&) const = default;
};

// The challenge as "%08d", one character at a time from x 80 in steps of 14, and from the fifth
// character on 18 pixels further right after a "+" at 138.
[[nodiscard]] std::vector<ChallengePiece> LayoutChallenge(i32 nChallenge);

// The protection-password challenge: the server's number, a field for the result the player
// works out from his protection password, and a link to the page that explains how. The input
// bar owns it: it builds it once and opens it with a challenge and a mode; OK sends the answer
// to the take dialog (mode 0) or to the input bar (mode 1). The field is emptied as soon as it
// is read; the value stays stored for the takes until the next OK.
class CKeyResultDlg : public CTemplateDialog
{
public:
    enum Command : u32
    {
        CMD_KEYDLG_OK = 80000013,
        CMD_KEYDLG_CANCEL = 80000014
    };

    static constexpr i32 WIDTH = 300;
    static constexpr i32 HEIGHT = 220;
    static constexpr const char* KEY_PICTURE = "保险箱钥匙";
    static constexpr const char* WRONG_RESULT_TEXT = "保护密码计算结果错误。";
    static constexpr i32 CHALLENGE_FONT_SIZE = 25;
    static constexpr i32 CHALLENGE_WEIGHT = 1600;
    static constexpr i32 FIELD_MAX_LENGTH = 11;
    static constexpr i32 FIELD_WIDTH = 90;
    static constexpr i32 HELP_LINK_HEIGHT = 30;
    static constexpr i32 HELP_LINK_SHIFT_Y = 12;
    static constexpr const char* DEFAULT_HELP_HOST = "www.lanvoro.com";

    ~CKeyResultDlg() override;
    int OnEvent(const engine::EngineEvent& event) override;

    using CTemplateDialog::Show;
    // Builds the dialog around the challenge. Called once, right after construction.
    virtual void Show(i32 nChallenge);
    virtual void LayoutFrame();
    // Redraws the texts and the challenge.
    virtual void CreateText();
    // The help link and the result field under it.
    virtual void CreateHelpLink();
    virtual void CreateButtons();
    // Empties the result field.
    virtual void ClearResult();
    virtual void OnOk();
    // Hides the dialog with its field emptied; the stored result stays.
    void Close() override;

    void SetChallenge(i32 nChallenge) { m_nChallenge = nChallenge; }
    void SetMode(i32 nMode) { m_nMode = nMode; }
    [[nodiscard]] i32 GetResult() const { return m_nResult; }
    [[nodiscard]] i32 GetChallenge() const { return m_nChallenge; }
    [[nodiscard]] i32 GetMode() const { return m_nMode; }
    [[nodiscard]] CInputBox* GetResultField() const;
    [[nodiscard]] CChatText* GetHelpLink() const;

private:
    i32 m_nMode = 0;
    i32 m_nResult = 0;
    i32 m_nChallenge = 0;
    u32 m_nFieldId = 0;
    u32 m_nHelpLinkId = 0;
    u32 m_nExplanationId = 0;
};
