/*
 * Paints a small status window into a pixel section on its owning thread and hands the finished
 * picture to an overlay. ShowWaitWindow, LoadSkin and the busy indicator's callback all lead to
 * Refresh, which paints only while the shown flag is set. The message handle brings the auto-hide
 * timer, skin changes and the hall's answers to WindowProc. The lock covers just the text and the
 * shown flag; everything else must be touched from the owning thread.
 */
#include "platform/frame/WaitDialog.h"

#include "engine/core/DefaultFont.h"
#include "host/Files.h"
#include "host/Profile.h"
#include "host/media/ImageDecoder.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SectionPainting.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr std::size_t SKIN_VALUE_MAX = 258;
// The largest number of seconds whose milliseconds fit in a u32: 4294967295 / 1000 is 4294967, and
// 4294967 * 1000 is 4294967000.
constexpr u32 MAX_AUTO_HIDE_SECONDS = 0xFFFFFFFF / 1000;

std::string ReadSkinText(std::string_view section, std::string_view key, std::string_view iniPath)
{
    return std::string(CutGbkText(host::GetProfileString(section, key, "", iniPath), SKIN_VALUE_MAX));
}

// The decoded picture as B, G, R, A pixels; false for a picture without pixels.
bool ToSection(const host::DecodedImage& image, host::PixelSection& out)
{
    const std::size_t nPixels = std::size_t{image.width} * image.height;
    const std::size_t nBytesPerPixel = image.indexed ? 1 : 4;
    // The copying below does no bounds checks on the pixels, so a buffer shorter than width times
    // height demands is refused here, at one byte a pixel when indexed and four otherwise.
    if (nPixels == 0 || image.pixels.size() < nPixels * nBytesPerPixel ||
        !out.Resize(static_cast<i32>(image.width), static_cast<i32>(image.height)))
        return false;
    u8* pOut = out.GetPixels();
    if (!image.indexed)
    {
        std::memcpy(pOut, image.pixels.data(), nPixels * 4);
        return true;
    }
    // The palette has three bytes per entry, so 768 bytes give 256 entries; a cut-off last entry
    // is dropped by the division.
    const std::size_t nEntries = image.palette.size() / 3;
    for (std::size_t i = 0; i < nPixels; ++i, pOut += 4)
    {
        const std::size_t nIndex = image.pixels[i];
        // An index beyond the palette becomes opaque black instead of a read past its end: with 16
        // entries, index 20 gives 0, 0, 0, 255.
        const u8* pEntry = nIndex < nEntries ? &image.palette[nIndex * 3] : nullptr;
        // Palette entries stand as R, G, B and the section wants B, G, R, so the first and third
        // bytes change places.
        pOut[0] = pEntry != nullptr ? pEntry[2] : 0;
        pOut[1] = pEntry != nullptr ? pEntry[1] : 0;
        pOut[2] = pEntry != nullptr ? pEntry[0] : 0;
        pOut[3] = 255;
    }
    return true;
}

} // namespace

// The indicator takes its callback before the members declared after it exist, so the callback
// must not run before the constructor's body. While m_bShown is false, Refresh returns without
// painting.
CWaitDialog::CWaitDialog(std::string_view skinIniPath) : m_indicator([this] { Refresh(); })
{
    m_hWindow = host::CreateMessageHandle([this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
                                          { return WindowProc(message, wParam, lParam); });
    // Publishing needs the finished handle. When it fails the window still works, but GetToken
    // answers 0.
    m_pLink = host::PublishedHandle::Publish(m_hWindow, GetWaitWindowIntake());
    if (!m_pLink)
        LogUnpublishedWindow("the wait window (web signs will not be answered)");
    (void)m_frame.Resize(WIDTH, HEIGHT);
    m_indicator.Start(BUSY_PERIOD_MS);
    LoadSkin(skinIniPath);
}

CWaitDialog::~CWaitDialog()
{
    // The published link goes while the handle it names still exists; the handle goes last, and
    // with it the callback that captured this.
    m_pLink.reset();
    (void)host::KillTimer(m_hWindow, TIMER_AUTO_HIDE);
    host::DestroyMessageHandle(m_hWindow);
}

std::intptr_t CWaitDialog::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message)
    {
    case host::WM_COPYDATA:
    {
        // The hall's web-sign answers; other kinds are not the wait window's.
        const auto* pRecord = reinterpret_cast<const host::CopyDataRecord*>(lParam);
        CGameFrameApp* pApp = GetFrameApp();
        // A record of another kind, a null one or one that comes without a frame app is dropped.
        // The result is 0 either way, so the sender can't tell.
        if (pRecord != nullptr && pRecord->kind == COPYDATA_WEB_SIGN && pApp != nullptr)
            pApp->GetHallSession().OnWebSignReply(static_cast<host::RemoteToken>(wParam),
                                                  {pRecord->data, pRecord->size});
        return 0;
    }
    case host::WM_TIMER:
        if (wParam == TIMER_AUTO_HIDE)
            OnAutoHide();
        return 0;
    case host::WM_WAITDLG_LOAD_SKIN:
    {
        // The message hands over ownership: the sender must allocate the path with new char[] and
        // not free it. LoadSkin copies the path, so the buffer can go when this case ends.
        const std::unique_ptr<char[]> pPath(reinterpret_cast<char*>(wParam));
        if (pPath)
            LoadSkin(pPath.get());
        return 0;
    }
    default:
        return 0;
    }
}

void CWaitDialog::LoadSkin(std::string_view skinIniPath)
{
    // Stored first, because the colours below and the later ReadPicture look into this ini.
    m_skinIniPath = std::string(skinIniPath);
    m_background = host::PixelSection();
    // Makes the next paint look for the new skin's picture. The old one is already dropped, so a
    // skin without a picture gets the plain fill.
    m_bPictureRead = false;
    const u32 nForeground =
        ParseColorText(ReadSkinText("CommColors", "WaitBarfg", m_skinIniPath), DEFAULT_BAR_FOREGROUND);
    const u32 nBackground =
        ParseColorText(ReadSkinText("CommColors", "WaitBarbg", m_skinIniPath), DEFAULT_BAR_BACKGROUND);
    m_indicator.SetColors(nForeground, nBackground);
    Refresh();
}

void CWaitDialog::ReadPicture()
{
    if (m_bPictureRead)
        return;
    // Set before the attempt, so a missing or broken picture is tried once per LoadSkin and not
    // again at each repaint.
    m_bPictureRead = true;
    const std::string name = ReadSkinText("BitmapResource", "CommDlgBK", m_skinIniPath);
    const std::string file = SplitPath(m_skinIniPath, PATH_PART_DRIVE | PATH_PART_FOLDER) + name;
    std::vector<u8> bytes;
    host::DecodedImage image;
    std::string error;
    if (!name.empty() && host::ReadWholeFile(file, bytes))
    {
        if (host::DecodeImage(bytes, host::ImageFormat::Bmp, image, error) != host::DecodeStatus::Ok ||
            !ToSection(image, m_background))
        {
            CommLog("wait window picture %s not loaded: %s", file.c_str(), error.c_str());
            // An empty section is what PaintBackground takes for "no picture".
            m_background = host::PixelSection();
        }
    }
}

void CWaitDialog::ShowWaitWindow(std::string_view text, u32 nSeconds)
{
    {
        // One change for readers on other threads: never the new text on a hidden window.
        const std::lock_guard guard(m_lock);
        m_text = std::string(text);
        m_bShown = true;
    }
    m_indicator.Start(BUSY_PERIOD_MS);
    // The limit is applied before the multiplication, which would otherwise wrap: 5 seconds give
    // 5000 ms, and 5000000 seconds are cut to 4294967.
    if (nSeconds != 0)
        (void)host::SetTimer(m_hWindow, TIMER_AUTO_HIDE, std::min(nSeconds, MAX_AUTO_HIDE_SECONDS) * 1000);
    Refresh();
}

void CWaitDialog::HideWaitWindow()
{
    {
        const std::lock_guard guard(m_lock);
        m_bShown = false;
    }
    m_indicator.Stop();
    m_overlay.Hide();
}

void CWaitDialog::OnAutoHide()
{
    // Killing the timer after hiding makes each auto-hide a single event.
    HideWaitWindow();
    (void)host::KillTimer(m_hWindow, TIMER_AUTO_HIDE);
}

std::string CWaitDialog::GetText() const
{
    const std::lock_guard guard(m_lock);
    return m_text;
}

bool CWaitDialog::IsShown() const
{
    const std::lock_guard guard(m_lock);
    return m_bShown;
}

void CWaitDialog::Refresh()
{
    // IsShown gives the lock back before the painting starts. PaintText takes it again through
    // GetText, and std::mutex must not be locked twice by one thread.
    if (!IsShown())
        return;
    Paint(m_frame);
    m_overlay.Show(m_frame);
}

void CWaitDialog::Paint(host::PixelSection& out)
{
    // A section that already has the window's size keeps its buffer; if resizing fails, nothing is
    // painted.
    if ((out.GetWidth() != WIDTH || out.GetHeight() != HEIGHT) && !out.Resize(WIDTH, HEIGHT))
        return;
    ReadPicture();
    // The background covers the whole section, so it must come before the text and the indicator.
    PaintBackground(out);
    PaintText(out);
    m_indicator.Draw(out, INDICATOR_RECT);
}

void CWaitDialog::PaintBackground(host::PixelSection& out) const
{
    if (m_background.GetPixels() == nullptr)
        FillSectionRect(out, {0, 0, WIDTH, HEIGHT}, BUTTON_FACE_COLOR);
    else
        StretchSection(m_background, out);
}

void CWaitDialog::PaintText(host::PixelSection& out)
{
    // Only a result of 0 counts as made; after another result the next paint tries again.
    if (!m_bRendererMade)
        m_bRendererMade = m_renderer.Create() == 0;
    const std::string text = GetText();
    engine::FontStyle style;
    SetTextField(style.m_szFaceName, engine::DEFAULT_FONT_FACE);
    style.m_nColour = TEXT_COLOR;
    style.m_nSize = TEXT_SIZE;
    style.m_nAdvance = TEXT_SIZE;
    style.m_nWeight = 400;
    // The margins follow from the text area: 26 on the left and 311 - 287 = 24 on the right.
    style.m_nLeftMargin = TEXT_RECT.left;
    style.m_nRightMargin = WIDTH - TEXT_RECT.right;
    style.m_nWrap = 1;
    style.m_nAlpha = 255;
    m_renderer.SetFontStyle(style);
    m_renderer.DrawText(reinterpret_cast<u32*>(out.GetPixels()), WIDTH, TEXT_RECT.bottom, TEXT_RECT.left,
                        TEXT_RECT.top, text, 0);
}
