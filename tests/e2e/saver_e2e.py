#!/usr/bin/env python3
"""Whole-program scenarios of Meniscus.scr under Wine, driven as a user would.

Each run takes one scenario name. It runs in a saver session (saver_session.py): the X display
in $DISPLAY, the tests' Wine prefix with a wineserver of its own, xdotool for the mouse and keys,
ImageMagick for screenshots, saver_probe for the Win32 side (finding the window, posting
messages, the preview parent, the registry) and the saver's Wine trace for the messages it takes
and the frames it shows. Each step waits for the condition it needs (a window shown, a message
taken, frames drawn, a process ended). Every process it starts is stopped by its own id at the
end, and the prefix is ended.

Exit code 0: passed; 1: failed; 77: skipped (the display cannot show what the scenario needs).
"""

import argparse
import os
import select
import subprocess
import sys
import time

from saver_session import (END_SECONDS, INPUT_SECONDS, SHOW_SECONDS, SaverRun, alive, check,
                           check_within, end_by_key, ends_within, move_pointer, move_taken,
                           parse_saver_arguments, press, run_in_session, wait_until)
from wine_session import stop
from x_display import differing_pixels, mean_red_blue, window_geometry, xdotool

SKIPPED = 77
WM_CLOSE = 0x0010
WM_SYSCOMMAND = 0x0112
SYSTEM_COMMANDS_IGNORED = {"next window": 0xF040, "previous window": 0xF050, "close": 0xF060,
                           "screen saver": 0xF140}
SC_MONITORPOWER = 0xF170
# How long a monitor that is off is watched for frames: some sixty at the display's rate.
MONITOR_OFF_WATCH_SECONDS = 1.0
# The largest grid, and the pages a frame of it may fault in: 24 MiB, where memory handed back to
# the system and taken again costs a scene of 36 MiB (some 9000 pages) or more. A frame that
# keeps its memory faults in none, but a loaded machine adds a few thousand pages now and then
# (Wine's and Mesa's own work between frames), so the bound sits between the two.
LARGEST_COMPLEXITY = 640.0
FRAME_PAGE_FAULTS = 6000
MEASURED_FRAMES = 5
TEXTURE_CUSTOM = 4
# A desktop of the saver's own, as Windows makes one for the password on resume.
SECURE_DESKTOP = "MeniscusSecure"
SECURE_DESKTOP_SIZE = "640x480"
# The chrome map's red to its blue, at least; Wine's empty desktop is some 0.35.
CHROME_RED_TO_BLUE = 0.6


# The scenarios.

def fullscreen(session):
    session.reset_settings()
    width, height = session.screen_size()
    move_pointer(5, 5)
    started = time.monotonic()
    saver = session.saver("/s")
    found = session.wait_window(saver)
    shown = time.monotonic()
    check(found["topmost"], "the saver window is topmost")
    check(found["rect"] == (0, 0, width, height), "the saver window covers the screen")
    session.check_surface_moves(None, "fullscreen")

    for i in range(5):
        move_taken(saver, 100 + 60 * i, 120 + 40 * i)
    check(saver.running(), "five mouse moves to new positions keep the saver running")
    move_pointer(700, 500)
    check(saver.ends_within(END_SECONDS), "the sixth mouse move ends the saver")
    ended = time.monotonic()

    check(session.run_count() == 1, "the run is counted")
    seconds = session.run_seconds()
    check(ended - shown - 1.0 <= seconds <= ended - started + 1.0,
          f"the run time {seconds:.2f} s is the run's wall time "
          f"({ended - shown:.2f} to {ended - started:.2f} s)")


def keys(session):
    session.reset_settings()
    for action, arguments in (("key", ["key", "a"]), ("click", ["click", 1])):
        saver = session.saver("/s")
        press(saver, *arguments)
        check(saver.ends_within(3), f"a {action} within the grace time ends the saver")
    check(session.run_count() == 2, "both runs are counted")


def ignored_close(session):
    session.reset_settings()
    saver = session.saver("/s")
    session.wait_window(saver)
    session.post(WM_CLOSE, 0)
    for name, command in SYSTEM_COMMANDS_IGNORED.items():
        session.post(WM_SYSCOMMAND, command)
    session.settle(saver)
    check(saver.running() and session.window() is not None,
          "WM_CLOSE from another program and the system commands are ignored")
    end_by_key(saver)


def single_instance(session):
    session.reset_settings()
    first = session.saver("/s")
    found = session.wait_window(first)
    second = session.saver("/s")
    check(second.ends_within(15), "a second full-screen saver exits")
    check(first.running(), "the first saver keeps running")
    check(session.window()["hwnd"] == found["hwnd"], "the first saver's window is still there")
    check(session.probe("foreground")[1] == "MeniscusSaverWindow",
          "the first saver's window is in front")
    check(session.run_count() == 2, "the refused second run is counted too")
    end_by_key(first)


def read_line(process, seconds, what):
    ready = wait_until(lambda: select.select([process.stdout], [], [], 0.1)[0], seconds,
                       f"{what} printed nothing")
    return ready[0].readline()


def preview(session):
    session.reset_settings()
    x, y, w, h = 100, 100, 320, 240
    # Closed by the test once the input is done; the lifetime only bounds a test that fails first.
    lifetime_ms = 600000
    parent = session.start(session.args.probe, "parent", x, y, w, h, lifetime_ms,
                           stdout=subprocess.PIPE)
    hwnd = int(read_line(parent, SHOW_SECONDS, "the preview parent"))
    saver = session.saver("/p", hwnd)
    # Wine shows no OpenGL drawing of a child window whose parent belongs to another process, so
    # the frames are counted instead of looked at.
    check_within(lambda: saver.frames() > 0, SHOW_SECONDS, "the preview draws in its parent")
    check(saver.running(), "the preview runs in the parent window")
    check(session.window() is None, "the preview has no top-level saver window")
    drawn = saver.frames()
    check_within(lambda: saver.frames() - drawn > 5, SHOW_SECONDS, "the preview draws frames")

    for i in range(8):
        move_taken(saver, x + 20 + 25 * i, y + 30 + 15 * i)
    xdotool("click", 1)
    xdotool("key", "a")
    # The preview draws between the messages it takes: once it has drawn some more frames, it
    # has had the input.
    after_input = saver.frames()
    wait_until(lambda: saver.frames() - after_input > 10 or not saver.running(), SHOW_SECONDS,
               "the preview stopped drawing after the input")
    check(alive(parent), "the parent outlives the input")
    check(saver.running(), "keys, clicks and mouse moves do not end the preview")

    check(session.probe("close", hwnd)[0] == 0, "the parent window is asked to close")
    check(ends_within(parent, 10), "the parent window ends")
    check(saver.ends_within(5), "the preview ends with its parent")

    for argument in ("0", "12345678"):
        started = time.monotonic()
        refused = session.saver("/p", argument)
        check(refused.ends_within(15), f"/p {argument} returns at once")
        print(f"    /p {argument} took {time.monotonic() - started:.2f} s")
    check(session.run_count() == 3, "every preview run is counted")


def monitor_power(session):
    for stop in (1, 0):
        session.reset_settings()
        session.set_setting("stopWhenMonitorOff", "dword", stop)
        saver = session.saver("/s")
        session.wait_window(saver)
        check_within(lambda: saver.frames() > 5, SHOW_SECONDS,
                     f"stopWhenMonitorOff {stop}: frames are drawn")
        session.post(WM_SYSCOMMAND, SC_MONITORPOWER, 2)
        session.settle(saver)
        before = saver.frames()
        if stop:
            time.sleep(MONITOR_OFF_WATCH_SECONDS)
            check(saver.frames() == before,
                  "stopWhenMonitorOff 1: no frames while the monitor is off")
            session.post(WM_SYSCOMMAND, SC_MONITORPOWER, -1)
            check_within(lambda: saver.frames() > before, INPUT_SECONDS,
                         "stopWhenMonitorOff 1: frames resume when it is on")
        else:
            check_within(lambda: saver.frames() - before > 5, INPUT_SECONDS,
                         "stopWhenMonitorOff 0: frames continue")
        end_by_key(saver)


def display_changes(log):
    with open(log, errors="replace") as trace:
        lines = [line for line in trace if "NtUserChangeDisplaySettings" in line]
    switches = [line for line in lines if "flags=FULLSCREEN" in line]
    restores = [line for line in lines if "(null) (nil) (nil) 0" in line]
    return switches, restores


def display_mode(session):
    _, text = session.probe("modes")
    rows = [line.split() for line in text.splitlines()]
    current = rows[0][1:]
    others = [row for row in rows[1:] if row[:2] == current[:2] and row[2] != current[2]
              and int(row[2]) > 8]
    if not others:
        print("skip: the display offers no other depth at its size")
        return SKIPPED
    width, height, bits, hertz = others[0]
    cases = (
        (f"{width} x {height}, {bits} bits, {hertz} Hz", True, True),
        ("Current display mode", False, False),
        ("0 x 0, 32 bits, 0 Hz", False, True),
    )
    for text, switches_expected, restore_expected in cases:
        session.reset_settings()
        session.set_setting("resolutionText", "sz", text)
        saver = session.saver("/s", channels="trace+system")
        found = session.wait_window(saver)
        check(found["rect"][2:] == (int(width), int(height)), f"'{text}': full-screen window")
        end_by_key(saver)
        switches, restores = display_changes(saver.trace_path)
        check(bool(switches) == switches_expected,
              f"'{text}': the display mode is {'switched' if switches_expected else 'kept'}")
        check(bool(restores) == restore_expected,
              f"'{text}': the stored mode is {'restored' if restore_expected else 'left alone'}")
    return 0


def set_root_picture(session, name, *drawing):
    """Shows a picture on the X root window, the desktop Wine's desktop window reads."""
    width, height = session.screen_size()
    path = os.path.join(session.args.work, name)
    subprocess.run(["convert", "-size", f"{width}x{height}", *drawing, path], check=True)
    # display reports failure here even when the picture is shown; the callers look instead.
    subprocess.run(["display", "-window", "root", path])
    return width, height


def desktop_background(session):
    session.reset_settings()
    session.set_setting("textureMode", "dword", 0)
    try:
        width, height = set_root_picture(session, "desktop.png", "gradient:red-blue")
        top = (0, 0, width, height // 6)
        bottom = (0, height - height // 6, width, height // 6)

        def desktop_shown():
            path = session.shot("desktop-shown.png")
            red, blue = mean_red_blue(path, top)
            return path if red > 2 * blue else None
        desktop = check_within(desktop_shown, SHOW_SECONDS, "the desktop shows the picture")
        saver = session.saver("/s")
        session.wait_window(saver)

        def surface_over_desktop():
            path = session.lit_shot("desktop-mode.png")
            return path if path and differing_pixels(desktop, path) > 10000 else None
        shot = check_within(surface_over_desktop, SHOW_SECONDS, "the surface covers the desktop")
        end_by_key(saver)
    finally:
        set_root_picture(session, "black.png", "xc:black")
    top_red, top_blue = mean_red_blue(shot, top)
    bottom_red, bottom_blue = mean_red_blue(shot, bottom)
    check(top_red > 2 * top_blue, "the desktop's red top is the surface's top")
    check(bottom_blue > 2 * bottom_red, "the desktop's blue bottom is the surface's bottom")


def custom_picture_unicode(session):
    """A custom picture in a folder whose name no single-byte code page holds whole."""
    folder = os.path.join(session.args.work, "写真 Φωτογραφίες")
    os.makedirs(folder, exist_ok=True)
    picture = os.path.join(folder, "κόκκινο.png")
    subprocess.run(["convert", "-size", "64x64", "xc:red", picture], check=True)
    session.reset_settings()
    session.set_setting("textureMode", "dword", TEXTURE_CUSTOM)
    session.set_setting("customImagePath", "sz", "Z:" + picture.replace("/", "\\"))
    saver = session.saver("/s")
    session.wait_window(saver)
    width, height = session.screen_size()
    middle = (width // 4, height // 4, width // 2, height // 2)

    def red_surface():
        path = session.lit_shot("custom-picture.png")
        red, blue = mean_red_blue(path, middle) if path else (0, 0)
        return path if red > 3 * blue + 0.05 else None
    check_within(red_surface, SHOW_SECONDS, "the surface shows the red picture")
    end_by_key(saver)


def page_request(session):
    session.reset_settings()
    # A browser that ends at once, so that the saver's wait for it ends too.
    check(session.probe("browser", "C:\\windows\\system32\\hostname.exe")[0] == 0,
          "a stand-in browser is registered")
    saver = session.saver("/s")
    press(saver, "key", "i")
    code, text = session.probe("box", "Please Note")
    check(code == 0 and text.startswith("You must close the new web browser window"),
          "with no browser window open, the note comes first")
    check(session.window() is None, "the saver window is gone before the page opens")
    check(saver.ends_within(15), "the saver ends once the browser has ended")
    check(session.run_count() == 1 and session.run_seconds() > 0, "the run is recorded")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def saver_processes(saver_path):
    """The process ids of the saver of this tree running full screen, as Wine names them."""
    wanted = windows_path(saver_path) + " /s"
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                text = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if text == wanted:
            found.append(int(pid))
    return found


def secure_desktop(session):
    """The saver on a desktop of its own, as Windows runs it when it asks for the password on
    resume: the chrome map stands in for the desktop, and the 'I' key opens no page."""
    session.reset_settings()
    session.set_setting("textureMode", "dword", 0)
    trace = os.path.join(session.args.work, "secure-desktop.log")
    desktop = session.start("explorer", f"/desktop={SECURE_DESKTOP},{SECURE_DESKTOP_SIZE}",
                            windows_path(session.args.saver), "/s", debug="trace+wgl", log=trace)
    try:
        watch_secure_desktop(session, SaverRun(desktop, trace))
    finally:
        close_secure_desktop(desktop)


def desktop_windows():
    """The X windows of the named desktop on the display."""
    return subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{SECURE_DESKTOP} - "],
        capture_output=True, text=True).stdout.split()


def close_secure_desktop(desktop):
    """Ends the named desktop. Its window held the X input focus and leaves it on no window when
    it goes; focused on the root window, keys reach the window under the pointer again."""
    stop(desktop)
    wait_until(lambda: not desktop_windows(), END_SECONDS, "the named desktop's window stayed")
    root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True,
                          check=True).stdout.split("Window id:")[1].split()[0]
    xdotool("windowfocus", root)


def watch_secure_desktop(session, saver):
    wait_until(lambda: saver.frames() >= 3, SHOW_SECONDS, "the saver draws on its own desktop")
    shown = wait_until(desktop_windows, SHOW_SECONDS, "the named desktop is on the display")
    x, y, width, height = window_geometry(shown[0])
    crop = (x + width // 4, y + height // 4, width // 2, height // 2)
    # A snapshot of the empty desktop would tint the surface with the desktop's blue; the
    # chrome map is nearly grey.
    def chrome_shown():
        path = session.lit_shot("secure-desktop.png", crop)
        red, blue = mean_red_blue(path, (0, 0, width // 2, height // 2)) if path else (0, 1)
        return red > CHROME_RED_TO_BLUE * blue
    check_within(chrome_shown, SHOW_SECONDS, "the surface shows the chrome map")
    running = saver_processes(session.args.saver)
    check(len(running) == 1, "one saver runs on the named desktop")
    move_pointer(x + width // 2, y + height // 2)
    xdotool("key", "i")
    wait_until(lambda: not saver_processes(session.args.saver), END_SECONDS,
               "the saver ends on the 'I' key without a note or a page")
    check(session.run_count() == 1 and session.run_seconds() > 0, "the run is recorded")


def large_surface(session):
    session.reset_settings()
    session.set_setting("complexity", "float", LARGEST_COMPLEXITY)
    saver = session.saver("/s")
    wait_until(lambda: saver.frames() >= 3, SHOW_SECONDS, "the largest surface drew 3 frames")
    frames, faults = saver.frames(), saver.pages_faulted_in()
    wait_until(lambda: saver.frames() >= frames + MEASURED_FRAMES, SHOW_SECONDS,
               f"the largest surface drew {MEASURED_FRAMES} frames more")
    per_frame = (saver.pages_faulted_in() - faults) / (saver.frames() - frames)
    check(per_frame < FRAME_PAGE_FAULTS,
          f"a frame of the largest surface faults in {per_frame:.0f} pages, under "
          f"{FRAME_PAGE_FAULTS}: its drawing memory stays between frames")
    end_by_key(saver)


SCENARIOS = {
    "fullscreen": fullscreen,
    "keys": keys,
    "ignored_close": ignored_close,
    "single_instance": single_instance,
    "preview": preview,
    "monitor_power": monitor_power,
    "display_mode": display_mode,
    "desktop_background": desktop_background,
    "custom_picture_unicode": custom_picture_unicode,
    "page_request": page_request,
    "secure_desktop": secure_desktop,
    "large_surface": large_surface,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parse_saver_arguments(parser)
    return run_in_session(args, SCENARIOS[args.scenario])


if __name__ == "__main__":
    sys.exit(main())
