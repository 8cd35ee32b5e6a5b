#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small X11 requests that xdotool does not make, for the system tests (libX11 through ctypes).

  x11.py tray-owned        exit 0 when some client owns the system-tray selection of screen 0
  x11.py close WINDOW      ask a window to close, as a window manager's close box does
  x11.py clipboard         print the clipboard's text (UTF-8) as its owner hands it out; exit 1 when
                           nobody owns the clipboard or the owner does not answer within 2 s
  x11.py clipboard-clear   take the clipboard and drop it, so that nobody owns it
"""
import ctypes
import sys
import time

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [
    ctypes.c_ulong
] * 2
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)
]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

SELECTION_NOTIFY = 31


class SelectionEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("requestor", ctypes.c_ulong),
        ("selection", ctypes.c_ulong),
        ("target", ctypes.c_ulong),
        ("property", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
    ]


def clipboard_text(display):
    """The clipboard as UTF-8 bytes, asked of its owner as a paste asks; None when nobody answers."""
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    prop = x.XInternAtom(display, b"BELVANE_TEST_PASTE", 0)
    x.XConvertSelection(display, x.XInternAtom(display, b"CLIPBOARD", 0), x.XInternAtom(display, b"UTF8_STRING", 0),
                        prop, window, 0)
    x.XFlush(display)
    deadline = time.monotonic() + 2
    event = Event()
    while time.monotonic() < deadline:
        if not x.XPending(display):
            time.sleep(0.01)
            continue
        x.XNextEvent(display, ctypes.byref(event))
        notify = ctypes.cast(ctypes.byref(event), ctypes.POINTER(SelectionEvent)).contents
        if notify.type != SELECTION_NOTIFY:
            continue
        if not notify.property:
            return None
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(display, window, prop, 0, 1 << 24, 1, 0, ctypes.byref(kind), ctypes.byref(size),
                                ctypes.byref(count), ctypes.byref(left), ctypes.byref(data)) != 0:
            return None
        text = ctypes.string_at(data, count.value * (size.value // 8)) if data else b""
        if data:
            x.XFree(data)
        return text
    return None


def main(argv):
    display = x.XOpenDisplay(None)
    if not display:
        print("x11.py: cannot open the display", file=sys.stderr)
        return 2
    try:
        if argv[1:] == ["tray-owned"]:
            selection = x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)
            return 0 if x.XGetSelectionOwner(display, selection) else 1
        if len(argv) == 3 and argv[1] == "close":
            window = int(argv[2], 0)
            event = Event()
            event.message.type = CLIENT_MESSAGE
            event.message.window = window
            event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.message.format = 32
            event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.message.data[1] = 0  # CurrentTime
            x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            x.XFlush(display)
            return 0
        if argv[1:] == ["clipboard"]:
            text = clipboard_text(display)
            if text is None:
                return 1
            sys.stdout.buffer.write(text)
            return 0
        if argv[1:] == ["clipboard-clear"]:
            # The selection has no owner once the owning window goes with this connection.
            window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
            x.XSetSelectionOwner(display, x.XInternAtom(display, b"CLIPBOARD", 0), window, 0)
            x.XSync(display, 0)
            return 0
        print(__doc__, file=sys.stderr)
        return 2
    finally:
        x.XCloseDisplay(display)


sys.exit(main(sys.argv))
