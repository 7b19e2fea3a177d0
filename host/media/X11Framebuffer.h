#pragma once

#include "host/HostRect.h"
#include "host/Types.h"

#include <memory>
#include <thread>

namespace host
{

// A window's frame buffer in memory the X server shares with the program: a frame is written
// into it and the server draws the changed rectangle from it, with no copy through the socket.
// A new buffer's pages are slow to touch for the first time, so as soon as it is made the server
// reads every row of it once, asked on a connection of its own so that the window's requests do
// not wait behind that, while the program builds its first frame. The program's side comes in as
// the first frame is written: brought in on a thread of its own beside that building, it held the
// building up for longer than it saved.
class X11Framebuffer
{
public:
    // Null where the server cannot share the program's memory (no MIT-SHM, a display on another
    // machine) or lays the window's pixels out otherwise than the engine (32 bits a pixel, B, G,
    // R, then a byte the screen ignores). pDisplay is the window system's Display of the window.
    [[nodiscard]] static std::unique_ptr<X11Framebuffer> Create(void* pDisplay, u64 nWindow, i32 nWidth,
                                                                i32 nHeight);
    ~X11Framebuffer();
    X11Framebuffer(const X11Framebuffer&) = delete;
    X11Framebuffer& operator=(const X11Framebuffer&) = delete;

    [[nodiscard]] u8* GetPixels() const { return m_pPixels; }
    [[nodiscard]] i32 GetPitch() const { return m_nPitch; }
    [[nodiscard]] i32 GetWidth() const { return m_nWidth; }
    [[nodiscard]] i32 GetHeight() const { return m_nHeight; }

    // Draws the rectangle of the buffer at the same place in the window and waits until the
    // server has drawn it: the frame is on the screen, and the buffer may be written again.
    void Put(const HostRect& rect);

private:
    struct Server;
    X11Framebuffer(std::unique_ptr<Server> pServer, u8* pPixels, i32 nPitch, i32 nWidth, i32 nHeight);

    std::unique_ptr<Server> m_pServer;
    u8* m_pPixels = nullptr;
    i32 m_nPitch = 0;
    i32 m_nWidth = 0;
    i32 m_nHeight = 0;
    // The connection that has the server read the rows, until the server is done.
    std::jthread m_serverRead;
};

} // namespace host
