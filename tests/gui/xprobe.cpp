// A second X client for the window tests: asks the server what a user would notice.
//   xprobe grab                     "grabbed" when another client holds the pointer, else "free"
//   xprobe cursor                   "hidden" when the pointer's picture is blank, else "visible"
//   xprobe catch X Y W H MS         maps a window on top there and prints how many clicks it got
//   xprobe hold MS                  holds the pointer grabbed for MS ms: "held", or "refused"
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int grab(xcb_connection_t* c, xcb_screen_t* screen) {
    auto cookie = xcb_grab_pointer(c, 0, screen->root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    std::free(reply);
    xcb_flush(c);
    std::puts(taken ? "grabbed" : "free");
    return 0;
}

// Another program holding the pointer, as a drag or a window manager's move does.
int hold(xcb_connection_t* c, xcb_screen_t* screen, int ms) {
    auto cookie = xcb_grab_pointer(c, 0, screen->root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    std::puts(held ? "held" : "refused");
    std::fflush(stdout);
    if (!held) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return 0;
}

int cursor(xcb_connection_t* c) {
    xcb_xfixes_query_version_reply_t* v =
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr);
    std::free(v);
    xcb_xfixes_get_cursor_image_reply_t* img =
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!img) return 2;
    const std::uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(img);
    const int n = xcb_xfixes_get_cursor_image_cursor_image_length(img);
    bool visible = false;
    for (int i = 0; i < n; ++i) visible |= (px[i] >> 24) != 0;
    std::free(img);
    std::puts(visible ? "visible" : "hidden");
    return 0;
}

int catchClicks(xcb_connection_t* c, xcb_screen_t* screen, int x, int y, int w, int h, int ms) {
    const xcb_window_t win = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, win);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    int clicks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS) ++clicks;
            std::free(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("%d\n", clicks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::string what = argv[1];
    int rc = 2;
    if (what == "grab") rc = grab(c, screen);
    if (what == "cursor") rc = cursor(c);
    if (what == "hold" && argc == 3) rc = hold(c, screen, std::atoi(argv[2]));
    if (what == "catch" && argc == 7)
        rc = catchClicks(c, screen, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
    xcb_disconnect(c);
    return rc;
}
