/*
 * Creates the main window with its top bar and sets its icon from a program resource, which is
 * decoded, copied into a pixel section and handed to the window.
 */
#include "variant/MainFrame.h"

#include "engine/core/ProgramResources.h"
#include "host/media/HostWindow.h"
#include "host/media/ImageDecoder.h"
#include "host/media/PixelSection.h"

#include <cstring>
#include <string>
#include <vector>

bool CMainFrame::Create(std::string_view name, u32 nClassStyle, const host::HostRect& rect, bool bShown)
{
    // Stored before the base call, so it is kept even when creation fails.
    m_requested = rect;
    if (!CGameFrameWnd::Create(name, nClassStyle, rect, bShown))
        return false;
    m_pTopBar = std::make_unique<CMainTopBar>();
    return true;
}

bool CMainFrame::SetBigIcon(u32 nIconId)
{
    host::HostWindow* pWindow = GetWindow();
    std::vector<u8> bytes;
    if (pWindow == nullptr || !engine::LoadProgramResource(engine::ProgramResource::Icon, nIconId, bytes))
        return false;
    host::DecodedImage image;
    std::string error;
    if (host::DecodeImage(bytes, host::ImageFormat::Png, image, error) != host::DecodeStatus::Ok ||
        image.indexed)
        return false;
    host::PixelSection icon;
    const std::size_t nFrameBytes = std::size_t{image.width} * image.height * 4;
    // The decoded data must cover the whole frame of 4 bytes a pixel before the copy reads it.
    if (!icon.Resize(static_cast<i32>(image.width), static_cast<i32>(image.height)) ||
        image.pixels.size() < nFrameBytes)
        return false;
    std::memcpy(icon.GetPixels(), image.pixels.data(), nFrameBytes);
    if (!pWindow->SetIcon(icon))
        return false;
    // Reached only after every step succeeded, so a failure keeps the earlier id.
    m_nIconId = nIconId;
    return true;
}
