/*
 * Opens a second connection to the X server, builds a shared-memory image on it and puts parts of
 * that image into SDL's window. create fills a Connection step by step, and the Connection's
 * destructor undoes the steps that were reached, so an early return needs no cleanup. After that,
 * put sends a request and sets putting_, and finish_put reads events until the completion arrives
 * and clears it. Pixels may be written again only after finish_put, as the server reads the same
 * memory.
 */
#include "platform/sdl/x11_shared_image.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>

namespace sdl {

struct X11SharedImage::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    int completion = 0;

    // Each resource is tested by itself, since create can stop after any step. The display closes
    // last because the detach and the release of the GC go through it.
    ~Connection() {
        if (attached) {
            XShmDetach(display, &segment);
        }
        if (image != nullptr) {
            // The pixels are the segment's, not Xlib's to free.
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (segment.shmaddr != nullptr) {
            shmdt(segment.shmaddr);
        }
        if (gc != nullptr) {
            XFreeGC(display, gc);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

namespace {

bool attach_failed = false;

int note_attach_failure(Display* /*display*/, XErrorEvent* /*error*/) {
    attach_failed = true;
    return 0;
}

// A server on another machine refuses the segment with an X error, which is caught here
// rather than ending the program.
bool attach(X11SharedImage::Connection& c) {
    // Errors of earlier requests come in here, under the former handler, and are not taken for a
    // refused attach.
    XSync(c.display, False);
    attach_failed = false;
    const XErrorHandler previous = XSetErrorHandler(note_attach_failure);
    const bool asked = XShmAttach(c.display, &c.segment) != 0;
    // XShmAttach only queues its request; this round trip brings a refusal in while
    // note_attach_failure is still installed.
    XSync(c.display, False);
    XSetErrorHandler(previous);
    return asked && !attach_failed;
}

}  // namespace

std::unique_ptr<X11SharedImage> X11SharedImage::create(SDL_Window* window, core::Size at_least) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    auto c = std::make_unique<Connection>();
    c->window = info.info.x11.window;
    c->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (c->display == nullptr || XShmQueryExtension(c->display) == False) {
        return nullptr;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(c->display, c->window, &attributes) == 0) {
        return nullptr;
    }
    const Screen* screen = attributes.screen;
    // On a 1920x1080 screen with at_least 2560x1000 the image becomes 2560x1080.
    const int width = std::max({WidthOfScreen(screen), at_least.width, 1});
    const int height = std::max({HeightOfScreen(screen), at_least.height, 1});
    c->image = XShmCreateImage(
        c->display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
        &c->segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The pixels are handed out as 32-bit words, so no other pixel size will do.
    if (c->image == nullptr || c->image->bits_per_pixel != 32) {
        return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(c->image->bytes_per_line) * height;
    c->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (c->segment.shmid < 0) {
        return nullptr;
    }
    void* address = shmat(c->segment.shmid, nullptr, 0);
    // Marked for removal at once: the segment goes with the last process that has it attached,
    // however this one ends.
    shmctl(c->segment.shmid, IPC_RMID, nullptr);
    // shmat's failure is the address -1.
    if (reinterpret_cast<std::intptr_t>(address) == -1) {
        return nullptr;
    }
    c->segment.shmaddr = static_cast<char*>(address);
    c->image->data = c->segment.shmaddr;
    c->segment.readOnly = True;
    if (!attach(*c)) {
        return nullptr;
    }
    // Set only once the server has taken the segment, so that the destructor never detaches one it
    // refused.
    c->attached = true;
    c->gc = XCreateGC(c->display, c->window, 0, nullptr);
    // The server assigns an extension's event numbers at run time, so this one is computed from
    // the base.
    c->completion = XShmGetEventBase(c->display) + ShmCompletion;

    std::unique_ptr<X11SharedImage> shared(new X11SharedImage);
    shared->pixels_ = reinterpret_cast<std::uint32_t*>(c->segment.shmaddr);
    shared->pitch_ = c->image->bytes_per_line;
    shared->size_ = {width, height};
    shared->connection_ = std::move(c);
    return shared;
}

X11SharedImage::~X11SharedImage() {
    // The server may still read the segment; it must be done before the segment goes.
    finish_put();
}

void X11SharedImage::finish_put() {
    Connection& c = *connection_;
    while (putting_) {
        XEvent event;
        XNextEvent(c.display, &event);
        if (event.type == c.completion) {
            putting_ = false;
        }
    }
}

void X11SharedImage::put(core::Size area) {
    Connection& c = *connection_;
    finish_put();
    const auto width = static_cast<unsigned>(std::clamp(area.width, 0, size_.width));
    const auto height = static_cast<unsigned>(std::clamp(area.height, 0, size_.height));
    // Nothing is sent, so no completion would come: putting_ must stay false, or the next
    // finish_put would wait for ever.
    if (width == 0 || height == 0) {
        return;
    }
    // The last argument asks for the completion event that finish_put waits for.
    XShmPutImage(c.display, c.window, c.gc, c.image, 0, 0, 0, 0, width, height, True);
    XFlush(c.display);
    putting_ = true;
}

}  // namespace sdl
