// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/AttentionMark.h"

#include "platform/Logging.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
// _NET_WM_STATE's actions, and the source of a request that comes from an ordinary program.
constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_intern_atom_cookie_t InternAtom(xcb_connection_t* connection, const char* name)
{
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

// Asks the window manager to change the window's state, as EWMH has a program do for a window the
// manager manages: a client message to the root window of the window's screen.
bool SendDemandsAttention(xcb_connection_t* connection, xcb_window_t window, bool add)
{
    // Three requests, then their answers: one round trip to the server.
    const xcb_intern_atom_cookie_t stateCookie = InternAtom(connection, "_NET_WM_STATE");
    const xcb_intern_atom_cookie_t attentionCookie = InternAtom(connection, "_NET_WM_STATE_DEMANDS_ATTENTION");
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, window);
    const ReplyPtr<xcb_intern_atom_reply_t> state(xcb_intern_atom_reply(connection, stateCookie, nullptr));
    const ReplyPtr<xcb_intern_atom_reply_t> attention(xcb_intern_atom_reply(connection, attentionCookie, nullptr));
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, treeCookie, nullptr));
    if (!state || !attention || !tree)
        return false;

    xcb_client_message_event_t event {};
    static_assert(sizeof event == 32, "X events are 32 bytes");
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = state->atom;
    event.data.data32[0] = add ? kNetWmStateAdd : kNetWmStateRemove;
    event.data.data32[1] = attention->atom;
    event.data.data32[3] = kSourceApplication;
    xcb_send_event(connection, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}
}

void SetAttentionMark(QWidget& window, bool wanted)
{
    // As QApplication::alert: the window the user is looking at needs no mark.
    if (wanted && window.isActiveWindow() && !window.isMinimized())
        return;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) {
        if (wanted)
            QApplication::alert(&window, 0);
        return;
    }
    // Not through QApplication::alert on X11 either: Qt would remember the mark as its own and put
    // no new one on until the window had been activated.
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    if (!SendDemandsAttention(x11->connection(), static_cast<xcb_window_t>(handle->winId()), wanted))
        qCWarning(lcDesktop) << "The window's attention mark could not be" << (wanted ? "set" : "taken back")
                             << "(the X server did not answer)";
}
