#include "host/media/X11Framebuffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace host
{

namespace
{

// Xlib reports a failed request to one handler for the whole process, with no word of the
// caller's: whether a request sent while the handler below was set failed.
bool g_bRequestFailed = false;

int NoteFailedRequest(Display* /*pDisplay*/, XErrorEvent* /*pError*/)
{
    g_bRequestFailed = true;
    return 0;
}

// The server attaches the segment; a server on another machine, or one that may not read the
// program's memory, refuses, and only its answer tells.
bool AttachSegment(Display* pDisplay, XShmSegmentInfo& segment)
{
    // Earlier requests' failures go to the handler they were sent under.
    XSync(pDisplay, False);
    g_bRequestFailed = false;
    const XErrorHandler previous = XSetErrorHandler(NoteFailedRequest);
    const bool bSent = XShmAttach(pDisplay, &segment) != False;
    XSync(pDisplay, False);
    XSetErrorHandler(previous);
    return bSent && !g_bRequestFailed;
}

// Pixels as the engine lays them out: 32 bits, blue in the lowest byte, the top byte unused (a
// window of depth 32 would read it as opacity).
bool IsEngineLayout(const XWindowAttributes& attributes)
{
    const Visual* pVisual = attributes.visual;
    return attributes.depth == 24 && pVisual != nullptr && pVisual->red_mask == 0xFF0000 &&
           pVisual->green_mask == 0xFF00 && pVisual->blue_mask == 0xFF;
}

bool IsEngineLayout(const XImage& image)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst;
}

// The screen's root window on a connection; 0 when the connection has no such screen.
xcb_window_t RootOfScreen(xcb_connection_t* pConnection, int nScreen)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(pConnection));
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens))
    {
        if (i == nScreen)
            return screens.data->root;
    }
    return 0;
}

// The server reads every row of the segment once, into a pixmap one row high, and has its pages
// in from then on: a segment the server has attached once is shared by every attachment of it.
// Returns when the server is done; a server that refuses any of it has only lost the head start.
void ReadRowsOnServer(const std::string& display, int nShmId, u16 nWidth, u16 nHeight, u8 nDepth)
{
    int nScreen = 0;
    xcb_connection_t* pConnection = xcb_connect(display.c_str(), &nScreen);
    const xcb_window_t root =
        xcb_connection_has_error(pConnection) == 0 ? RootOfScreen(pConnection, nScreen) : 0;
    if (root != 0)
    {
        const xcb_shm_seg_t segment = xcb_generate_id(pConnection);
        xcb_shm_attach(pConnection, segment, static_cast<u32>(nShmId), 0);
        const xcb_pixmap_t row = xcb_generate_id(pConnection);
        xcb_create_pixmap(pConnection, nDepth, row, root, nWidth, 1);
        const xcb_gcontext_t gc = xcb_generate_id(pConnection);
        xcb_create_gc(pConnection, gc, row, 0, nullptr);
        for (u16 y = 0; y < nHeight; ++y)
            xcb_shm_put_image(pConnection, row, gc, nWidth, nHeight, 0, y, nWidth, 1, 0, 0, nDepth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        xcb_free_gc(pConnection, gc);
        xcb_free_pixmap(pConnection, row);
        xcb_shm_detach(pConnection, segment);
        std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    }
    xcb_disconnect(pConnection);
}

} // namespace

// What the server knows of the buffer; each part is given back when this goes, whatever was made.
struct X11Framebuffer::Server
{
    Display* pDisplay = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* pImage = nullptr;
    XShmSegmentInfo segment{};
    bool bAttached = false;

    Server() { segment.shmid = -1; }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    ~Server()
    {
        if (gc != nullptr)
            XFreeGC(pDisplay, gc);
        if (bAttached)
        {
            XShmDetach(pDisplay, &segment);
            XFlush(pDisplay);
        }
        if (pImage != nullptr)
        {
            // The pixels are the segment's, not Xlib's to free.
            pImage->data = nullptr;
            XDestroyImage(pImage);
        }
        if (segment.shmaddr != nullptr)
            shmdt(segment.shmaddr);
    }
};

std::unique_ptr<X11Framebuffer> X11Framebuffer::Create(void* pDisplayPointer, u64 nWindow, i32 nWidth,
                                                       i32 nHeight)
{
    auto* pDisplay = static_cast<Display*>(pDisplayPointer);
    if (pDisplay == nullptr || nWidth < 1 || nHeight < 1 || XShmQueryExtension(pDisplay) == False)
        return nullptr;
    const auto window = static_cast<Window>(nWindow);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(pDisplay, window, &attributes) == 0 || !IsEngineLayout(attributes))
        return nullptr;
    auto pServer = std::make_unique<Server>();
    pServer->pDisplay = pDisplay;
    pServer->window = window;
    XShmSegmentInfo& segment = pServer->segment;
    pServer->pImage =
        XShmCreateImage(pDisplay, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                        nullptr, &segment, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
    if (pServer->pImage == nullptr || !IsEngineLayout(*pServer->pImage))
        return nullptr;
    const std::size_t nBytes = static_cast<std::size_t>(pServer->pImage->bytes_per_line) * nHeight;
    // The frames are the player's: no other user's program may read the segment.
    segment.shmid = shmget(IPC_PRIVATE, nBytes, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return nullptr;
    void* pMemory = shmat(segment.shmid, nullptr, 0);
    if (pMemory != reinterpret_cast<void*>(-1))
        segment.shmaddr = pServer->pImage->data = static_cast<char*>(pMemory);
    segment.readOnly = False;
    pServer->bAttached = segment.shmaddr != nullptr && AttachSegment(pDisplay, segment);
    // Marked for removal now, the segment goes with the last of the two that holds it, also when
    // the program ends without giving it back.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!pServer->bAttached)
        return nullptr;
    pServer->gc = XCreateGC(pDisplay, window, 0, nullptr);
    auto* pPixels = reinterpret_cast<u8*>(segment.shmaddr);
    const i32 nPitch = pServer->pImage->bytes_per_line;
    const int nDepth = pServer->pImage->depth;
    std::unique_ptr<X11Framebuffer> pBuffer(
        new X11Framebuffer(std::move(pServer), pPixels, nPitch, nWidth, nHeight));
    // Rows of the engine's sizes are no wider or more than a request can name.
    constexpr i32 REQUEST_MOST = std::numeric_limits<u16>::max();
    if (nWidth <= REQUEST_MOST && nHeight <= REQUEST_MOST)
        pBuffer->m_serverRead =
            std::jthread(ReadRowsOnServer, std::string(DisplayString(pDisplay)), segment.shmid,
                         static_cast<u16>(nWidth), static_cast<u16>(nHeight), static_cast<u8>(nDepth));
    return pBuffer;
}

X11Framebuffer::X11Framebuffer(std::unique_ptr<Server> pServer, u8* pPixels, i32 nPitch, i32 nWidth,
                               i32 nHeight)
    : m_pServer(std::move(pServer)), m_pPixels(pPixels), m_nPitch(nPitch), m_nWidth(nWidth),
      m_nHeight(nHeight)
{
}

// The thread ends before the memory goes: it is the member made last.
X11Framebuffer::~X11Framebuffer() = default;

void X11Framebuffer::Put(const HostRect& rect)
{
    const i32 nLeft = std::max(rect.left, 0);
    const i32 nTop = std::max(rect.top, 0);
    const i32 nRight = std::min(rect.right, m_nWidth);
    const i32 nBottom = std::min(rect.bottom, m_nHeight);
    if (nRight <= nLeft || nBottom <= nTop)
        return;
    const Server& server = *m_pServer;
    XShmPutImage(server.pDisplay, server.window, server.gc, server.pImage, nLeft, nTop, nLeft, nTop,
                 static_cast<unsigned>(nRight - nLeft), static_cast<unsigned>(nBottom - nTop), False);
    XSync(server.pDisplay, False);
}

} // namespace host
