#!/usr/bin/env python3
"""Small X11 requests that xdotool does not make, for the system tests (libX11 through ctypes).

  x11.py tray-owned        exit 0 when some client owns the system-tray selection of screen 0
  x11.py close WINDOW      ask a window to close, as a window manager's close box does
"""
import ctypes
import sys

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
        print(__doc__, file=sys.stderr)
        return 2
    finally:
        x.XCloseDisplay(display)


sys.exit(main(sys.argv))
