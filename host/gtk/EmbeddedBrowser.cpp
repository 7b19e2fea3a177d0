/*
 * Forwards each browser call to a gtk::Browser made by the separately loaded GTK module, and keeps
 * the UI loop pumping GTK while at least one such browser exists. Create starts GTK, asks the
 * module for the browser and only then counts it, so a failed attempt leaves the count alone; the
 * destructor undoes this in reverse. The count is a plain int without locking, so browsers must be
 * made and destroyed on one thread.
 */
#include "host/gtk/EmbeddedBrowser.h"

#include "host/GbkText.h"
#include "host/Messages.h"
#include "host/gtk/GtkModule.h"
#include "host/gtk/GtkSession.h"

namespace host
{

namespace
{

// Browsers that exist: GTK is pumped by the UI loop while there is one.
int g_nBrowsers = 0;

void HoldLoopWork()
{
    // Only the step from 0 to 1 installs the pump; a second browser takes the count to 2 and
    // changes nothing.
    if (g_nBrowsers++ == 0)
        (void)SetLoopWork(PumpGtk);
}

void ReleaseLoopWork()
{
    // The step from 2 to 1 keeps the pump; 1 to 0 clears it.
    if (--g_nBrowsers == 0)
        (void)SetLoopWork(nullptr);
}

} // namespace

struct EmbeddedBrowser::Impl
{
    std::unique_ptr<gtk::Browser> pBrowser;
};

std::unique_ptr<EmbeddedBrowser> EmbeddedBrowser::Create(u64 nParentWindow, EmbeddedBrowserEvents events)
{
    // StartGtk succeeds only with a loaded module, so GetModule is not null below.
    if (nParentWindow == 0 || !StartGtk())
        return nullptr;
    std::unique_ptr<gtk::Browser> pBrowser(
        gtk::GetModule()->pCreateBrowser(nParentWindow, std::move(events)));
    if (pBrowser == nullptr)
        return nullptr;
    auto pImpl = std::make_unique<Impl>();
    pImpl->pBrowser = std::move(pBrowser);
    HoldLoopWork();
    return std::unique_ptr<EmbeddedBrowser>(new EmbeddedBrowser(std::move(pImpl)));
}

EmbeddedBrowser::EmbeddedBrowser(std::unique_ptr<Impl> pImpl) : m_pImpl(std::move(pImpl)) {}

EmbeddedBrowser::~EmbeddedBrowser()
{
    m_pImpl->pBrowser.reset();
    ReleaseLoopWork();
}

void EmbeddedBrowser::Move(i32 x, i32 y, i32 nWidth, i32 nHeight)
{
    m_pImpl->pBrowser->Move(x, y, nWidth, nHeight);
}

void EmbeddedBrowser::Show()
{
    m_pImpl->pBrowser->Show();
}

void EmbeddedBrowser::Hide()
{
    m_pImpl->pBrowser->Hide();
}

bool EmbeddedBrowser::IsVisible() const
{
    return m_pImpl->pBrowser->IsVisible();
}

void EmbeddedBrowser::Navigate(std::string_view url, std::string_view headers)
{
    m_pImpl->pBrowser->Navigate(url, headers);
}

void EmbeddedBrowser::Reload(ReloadMode mode)
{
    m_pImpl->pBrowser->Reload(mode);
}

void EmbeddedBrowser::ClickLinksByText(std::string_view gbkText)
{
    m_pImpl->pBrowser->ClickLinksByText(GbkToUtf8(gbkText));
}

u64 EmbeddedBrowser::GetParentWindowId() const
{
    return m_pImpl->pBrowser->GetParentWindowId();
}

HostRect EmbeddedBrowser::GetPlacedRect() const
{
    return m_pImpl->pBrowser->GetPlacedRect();
}

HostRect EmbeddedBrowser::GetScreenRect() const
{
    return m_pImpl->pBrowser->GetScreenRect();
}

bool EmbeddedBrowser::IsMapped() const
{
    return m_pImpl->pBrowser->IsMapped();
}

const std::string& EmbeddedBrowser::GetFinishedUrl() const
{
    return m_pImpl->pBrowser->GetFinishedUrl();
}

} // namespace host
