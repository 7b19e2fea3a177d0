// Moves the X display's pointer to the place given as a mouse would (XTest), then prints the
// cursor the display shows (XFixes): its size and a hash of its pixels, so that a script can tell
// one cursor from another from outside the program that set it. The cursor is read once it has
// changed after the move, or after a second when it stays as it was.
//   x11_pointer <x> <y>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace
{

constexpr int CHANGE_WAIT_MS = 1000;

// Until the display says the cursor changed, or the wait is over.
void WaitForCursorChange(Display* pDisplay, int nEventBase)
{
    pollfd connection{ConnectionNumber(pDisplay), POLLIN, 0};
    for (;;)
    {
        while (XPending(pDisplay) > 0)
        {
            XEvent event;
            XNextEvent(pDisplay, &event);
            if (event.type == nEventBase + XFixesCursorNotify)
                return;
        }
        if (poll(&connection, 1, CHANGE_WAIT_MS) <= 0)
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <x> <y>\n", argv[0]);
        return 2;
    }
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
    {
        std::fprintf(stderr, "x11_pointer: no display\n");
        return 1;
    }
    int nEventBase = 0;
    int nErrorBase = 0;
    if (XFixesQueryExtension(pDisplay, &nEventBase, &nErrorBase) == 0)
    {
        std::fprintf(stderr, "x11_pointer: no XFixes\n");
        XCloseDisplay(pDisplay);
        return 1;
    }
    XFixesSelectCursorInput(pDisplay, DefaultRootWindow(pDisplay), XFixesDisplayCursorNotifyMask);
    XTestFakeMotionEvent(pDisplay, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
    XSync(pDisplay, False);
    WaitForCursorChange(pDisplay, nEventBase);
    XFixesCursorImage* pImage = XFixesGetCursorImage(pDisplay);
    if (pImage == nullptr)
    {
        XCloseDisplay(pDisplay);
        return 1;
    }
    // FNV-1a over the ARGB words (each in the low 32 bits of an unsigned long).
    std::uint64_t nHash = 14695981039346656037ULL;
    for (int i = 0; i < pImage->width * pImage->height; ++i)
    {
        nHash ^= static_cast<std::uint32_t>(pImage->pixels[i]);
        nHash *= 1099511628211ULL;
    }
    std::printf("%ux%u %016llx\n", pImage->width, pImage->height, static_cast<unsigned long long>(nHash));
    XFree(pImage);
    XCloseDisplay(pDisplay);
    return 0;
}
