// Times a program's start from the X server's own events, without polling: it starts the program,
// waits for its first top-level window to be mapped and then drawn, clicks at a point of that
// window through XTest, and waits for the next top-level window to be mapped and drawn.
//
//     startup_waiter X Y PROGRAM [ARGUMENT...]
//
// X, Y: where to click, from the first window's top-left. Prints, in ms, on one line:
//     exec→first mapped  exec→first drawn  click→second mapped  click→second drawn
// then the program's process id and the second window's id, and leaves the program running.
//
// A window counts as mapped at its MapNotify, which the root sends to whoever selects
// SubstructureNotify (with no window manager, as under Xvfb, nothing reparents a window), and as
// drawn at its first DamageNotify: a damage object made on each new top-level window as it is
// created, before anything can be drawn into it, reports the first drawing of any size.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

constexpr double kDeadlineMs = 30000;

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "startup_waiter: %s\n", what);
    std::exit(1);
}

xcb_connection_t *connection;
uint8_t damageEvent;
double deadline;
// Gives a new top-level window its damage object, which reports its first drawing.
void watch(xcb_window_t window)
{
    xcb_damage_create(connection, xcb_generate_id(connection), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);
}

// The next event, or failure once the deadline has passed.
xcb_generic_event_t *nextEvent()
{
    for (;;) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (event)
            return event;
        if (xcb_connection_has_error(connection))
            fail("the connection to the X server broke");
        const double left = deadline - nowMs();
        if (left <= 0)
            fail("no window in time");
        pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, int(left) + 1);
    }
}

// Waits for a top-level window other than `other` to be mapped, then drawn; returns it, with the
// times of both.
xcb_window_t waitForWindow(xcb_window_t other, double *mapped, double *drawn)
{
    xcb_window_t shown = XCB_NONE;
    for (;;) {
        xcb_generic_event_t *event = nextEvent();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const xcb_create_notify_event_t *create = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (!create->override_redirect)
                watch(create->window);
        } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
            const xcb_map_notify_event_t *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (!map->override_redirect && map->window != other) {
                *mapped = nowMs();
                shown = map->window;
            }
        } else if (type == damageEvent + XCB_DAMAGE_NOTIFY && shown != XCB_NONE) {
            const xcb_damage_notify_event_t *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            if (damage->drawable == shown) {
                *drawn = nowMs();
                std::free(event);
                return shown;
            }
        }
        std::free(event);
    }
}

void click(xcb_window_t root, xcb_window_t window, int16_t x, int16_t y)
{
    xcb_translate_coordinates_reply_t *at =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, x, y), NULL);
    if (!at)
        fail("the first window went away");
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, at->dst_x, at->dst_y, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(at);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_waiter X Y PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const auto clickX = int16_t(std::atoi(argv[1])), clickY = int16_t(std::atoi(argv[2]));

    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
        fail("cannot connect to the X server");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(connection, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present)
        fail("the X server lacks DAMAGE or XTEST");
    damageEvent = damage->first_event;
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), NULL));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t select = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_request_check(connection, select))
        fail("cannot watch the root window");

    const double exec = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot start the program");
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    deadline = exec + kDeadlineMs;
    double firstMapped, firstDrawn, secondMapped, secondDrawn;
    const xcb_window_t first = waitForWindow(XCB_NONE, &firstMapped, &firstDrawn);
    click(root, first, clickX, clickY);
    const double clicked = nowMs();
    xcb_flush(connection);
    deadline = clicked + kDeadlineMs;
    const xcb_window_t second = waitForWindow(first, &secondMapped, &secondDrawn);
    std::printf("%.2f %.2f %.2f %.2f\n%d %u\n", firstMapped - exec, firstDrawn - exec, secondMapped - clicked,
                secondDrawn - clicked, int(pid), second);
    xcb_disconnect(connection);
    return 0;
}
