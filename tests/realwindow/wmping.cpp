// wmping WINDOW [TIMEOUT_MS]: asks an X window's program whether it still
// answers, the way a window manager does (_NET_WM_PING); exits 0 when the
// answer comes within the time (default 10000 ms), 1 when it does not, 3
// when the window is gone or hidden before it answers (nobody is asked), 2
// on a usage or connection error. The answer is sent to the root window, which
// this program listens on for structure notifications.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: wmping WINDOW [TIMEOUT_MS]\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const int timeoutMs = argc > 2 ? std::atoi(argv[2]) : 10000;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wmping: cannot connect to the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    // Qt sends the answer with the structure-notify and substructure-redirect
    // masks; the redirect is a window manager's to take.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // Told when the window goes away meanwhile.
    if (xcb_generic_error_t *error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        xcb_disconnect(c);
        return 3;
    }
    if (xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) {
        const bool viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        if (!viewable) {
            xcb_disconnect(c);
            return 3;
        }
    }

    const auto stamp = std::uint32_t(getpid()) ^ std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            bool answered = false;
            bool gone = false;
            const int type = e->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY)
                gone = reinterpret_cast<const xcb_destroy_notify_event_t *>(e)->window == window;
            if (type == XCB_UNMAP_NOTIFY)
                gone = reinterpret_cast<const xcb_unmap_notify_event_t *>(e)->window == window;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                answered = m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == stamp;
            }
            std::free(e);
            if (answered || gone) {
                xcb_disconnect(c);
                return answered ? 0 : 3;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
    xcb_disconnect(c);
    return 1;
}
