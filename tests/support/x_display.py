"""The X side of the whole-program tests, on the display in $DISPLAY: the pointer and the keys
through xdotool, the windows a process shows, and screenshots with ImageMagick's measures of
them. With no window manager the keyboard focus follows the pointer."""

import ctypes
import ctypes.util
import subprocess

from wine_session import wait_until

POINTER_SECONDS = 10
POINTER_ROOT = 1  # Xlib's PointerRoot, and RevertToPointerRoot
CURRENT_TIME = 0


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def _xlib():
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


class DisplayHold:
    """A connection to the display in $DISPLAY, held open while the test's own clients come and
    go. The X server resets once its last client leaves and hangs up on the clients that connect
    meanwhile (a daemon started then ends at once with status 1); while this connection stays,
    it does not reset. Opening it waits out a reset that the test before left running."""

    def __init__(self, seconds):
        self._xlib = _xlib()
        self._display = wait_until(lambda: self._xlib.XOpenDisplay(None), seconds,
                                   "the display in $DISPLAY took no connection")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._xlib.XCloseDisplay(self._display)


def focus_follows_pointer():
    """Gives the display's keyboard focus back to the pointer, as a fresh display has it. A
    program the display served before (a test of another suite, a daemon) may have left it on
    None, and every key would then be lost."""
    xlib = _xlib()
    display = xlib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display in $DISPLAY")
    xlib.XSetInputFocus(display, POINTER_ROOT, POINTER_ROOT, CURRENT_TIME)
    xlib.XCloseDisplay(display)  # flushes the request


def pointer_position():
    result = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                            text=True, check=True)
    values = dict(line.split("=", 1) for line in result.stdout.split())
    return int(values["X"]), int(values["Y"])


def window_under_pointer():
    """What the display shows under the pointer: the X window's number, its process's id (from
    _NET_WM_PID, "?" when it names none) and its title, as one line for a failure message."""
    result = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                            text=True, check=True)
    window = dict(line.split("=", 1) for line in result.stdout.split())["WINDOW"]
    pid = subprocess.run(["xdotool", "getwindowpid", window], capture_output=True, text=True)
    name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
    return (f"X window {window} of process {pid.stdout.strip() or '?'} "
            f"titled {name.stdout.strip()!r}")


def move_pointer(x, y):
    """Moves the pointer and returns once the display has it there. (xdotool's own --sync waits
    for a move away from where the pointer was, so it stalls when the pointer is there already.)"""
    xdotool("mousemove", x, y)
    wait_until(lambda: pointer_position() == (x, y), POINTER_SECONDS,
               f"the pointer did not move to {x}, {y}")


def shown_windows_of(pid, name=None):
    """The X windows of the process pid (with the title name) that are mapped on the display. A
    Wine window stays on the display for a moment after its process has ended, so the windows of
    the process asked for are the ones to look for."""
    criteria = ["--pid", str(pid)] + (["--name", name] if name else [])
    result = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", *criteria],
                            capture_output=True, text=True)
    return result.stdout.split()


def window_geometry(window):
    """(x, y, width, height) of the X window."""
    result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                            capture_output=True, text=True, check=True)
    values = dict(line.split("=", 1) for line in result.stdout.split())
    return tuple(int(values[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))


def display_size():
    result = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                            check=True)
    width, height = map(int, result.stdout.split())
    return width, height


def screenshot(path, crop=None):
    """Saves the root window, or the part (x, y, width, height) of it, to path."""
    command = ["import", "-window", "root"]
    if crop:
        x, y, w, h = crop
        command += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    subprocess.run(command + [path], check=True)
    return path


def _measure(path, *options):
    result = subprocess.run(["convert", path, *options, "info:"], capture_output=True, text=True,
                            check=True)
    return [float(value) for value in result.stdout.split()]


def grey_mean_and_spread(path):
    """Mean and standard deviation of the picture's grey levels, 0 to 1: a spread of 0 is one
    flat colour."""
    mean, spread = _measure(path, "-colorspace", "Gray", "-format",
                            "%[fx:mean] %[fx:standard_deviation]")
    return mean, spread


def brightest(path):
    """The brightest channel value of the picture, 0 to 1."""
    return _measure(path, "-format", "%[fx:maxima]")[0]


def mean_red_blue(path, crop):
    """Mean red and blue of the part (x, y, width, height) of the picture, 0 to 1."""
    x, y, w, h = crop
    red, blue = _measure(path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format",
                         "%[fx:mean.r] %[fx:mean.b]")
    return red, blue


def differing_pixels(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True)
    return int(float(result.stderr.split()[0]))
