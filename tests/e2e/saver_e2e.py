#!/usr/bin/env python3
"""Whole-program scenarios of Meniscus.scr under Wine, driven as a user would.

Each run takes one scenario name. It uses the X display in $DISPLAY, a Wine prefix of its own
(with a wineserver it starts and stops), xdotool for the mouse and keys, ImageMagick for
screenshots, and saver_probe for the Win32 side (finding the window, posting messages, the preview
parent, the registry). Every process it starts is stopped by its own id at the end.

Exit code 0: passed; 1: failed; 77: skipped (the display cannot show what the scenario needs).
"""

import argparse
import os
import stat
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
SETTINGS = {
    "stopWhenMonitorOff": "000_002",
    "resolutionText": "000_006",
    "runCount": "000_080",
    "totalRunSeconds": "000_081",
    "textureMode": "000_107",
}
WM_CLOSE = 0x0010
WM_SYSCOMMAND = 0x0112
SYSTEM_COMMANDS_IGNORED = {"next window": 0xF040, "previous window": 0xF050, "close": 0xF060,
                           "screen saver": 0xF140}
SC_MONITORPOWER = 0xF170


# The scenario's own waits end before ctest's limit of 150 s: the first program may have to make
# the prefix, which takes a minute on a busy machine.
WINESERVER_START_SECONDS = 30
FIRST_PROGRAM_SECONDS = 75


class Failure(Exception):
    pass


def wait_for_wineserver(server):
    """Waits until the wineserver has made its socket (in its own .../server-DEVICE-INODE
    directory): a Wine program started before that would start a wineserver of its own."""
    cwd = f"/proc/{server.pid}/cwd"
    deadline = time.monotonic() + WINESERVER_START_SECONDS
    while time.monotonic() < deadline:
        if server.poll() is not None:
            raise Failure(f"the wineserver ended at once with {server.returncode}")
        try:
            if "/server-" in os.readlink(cwd) and stat.S_ISSOCK(os.stat(cwd + "/socket").st_mode):
                return
        except OSError:
            pass
        time.sleep(0.05)
    raise Failure("the wineserver made no socket")


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


class WineProgramRun:
    """A run of the program under Wine: the prefix, its wineserver, and every process this
    scenario starts, all stopped when the run ends."""

    def __init__(self, args):
        self.args = args
        self.env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all")
        self.started = []
        self.wineserver = None
        os.makedirs(args.work, exist_ok=True)

    def __enter__(self):
        if not os.environ.get("DISPLAY"):
            raise Failure("no X display in $DISPLAY")
        os.makedirs(self.args.prefix, exist_ok=True)
        self.wineserver = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_wineserver(self.wineserver)
            # The first Wine program makes the prefix (once) and starts the desktop, with no
            # debugging channels, so that the saver's own trace holds only its own lines. Its
            # limit leaves the scenario time within the test's own.
            self.probe("foreground", timeout=FIRST_PROGRAM_SECONDS)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.wait()
        if self.wineserver:
            self.wineserver.terminate()
            self.wineserver.wait()
        return False

    def wine(self, program, *arguments, debug=None, log=None, stdout=subprocess.DEVNULL):
        env = dict(self.env)
        if debug:
            env["WINEDEBUG"] = debug
        err = open(log, "w") if log else subprocess.DEVNULL
        process = subprocess.Popen([self.args.wine_run, program, *map(str, arguments)], env=env,
                                   stdout=stdout, stderr=err, text=True)
        self.started.append(process)
        return process

    def probe(self, *arguments, timeout=30):
        # Output through a file: a pipe would stay open in the Wine services the probe may start,
        # and reading it would wait for them.
        with tempfile.TemporaryFile("w+") as output:
            process = subprocess.Popen([self.args.wine_run, self.args.probe, *map(str, arguments)],
                                       env=self.env, stdout=output, stderr=subprocess.DEVNULL)
            self.started.append(process)
            code = process.wait(timeout=timeout)
            output.seek(0)
            return code, output.read().strip()

    def saver(self, *arguments, debug=None, log=None):
        return self.wine(self.args.saver, *arguments, debug=debug, log=log)

    # The registry of the prefix.
    def reset_settings(self):
        check(self.probe("reset")[0] == 0, "settings key reset")

    def set_setting(self, name, kind, value):
        code, _ = self.probe("set", SETTINGS[name], kind, value)
        if code != 0:
            raise Failure(f"could not write {name}")

    def setting(self, name):
        code, text = self.probe("get", SETTINGS[name])
        return text if code == 0 else None

    # The saver window.
    def window(self):
        code, text = self.probe("find")
        if code != 0:
            return None
        hwnd, pid, topmost, left, top, right, bottom = map(int, text.split())
        return {"hwnd": hwnd, "pid": pid, "topmost": bool(topmost),
                "rect": (left, top, right, bottom)}

    def wait_window(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.window()
            if found:
                return found
            time.sleep(0.2)
        raise Failure("the saver window did not appear")

    def post(self, message, wparam, lparam=0):
        check(self.probe("post", message, wparam, lparam)[0] == 0,
              f"posted message {message:#x} ({wparam:#x}, {lparam}) to the saver")

    def screen_size(self):
        _, text = self.probe("modes")
        current = text.splitlines()[0].split()
        return int(current[1]), int(current[2])

    # The X side.
    def shot(self, name, crop=None):
        path = os.path.join(self.args.work, name)
        command = ["import", "-window", "root"]
        if crop:
            x, y, w, h = crop
            command += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(command + [path], check=True)
        return path


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def differing_pixels(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True)
    return int(float(result.stderr.split()[0]))


def spread(path):
    """Standard deviation of the picture's grey levels, 0 to 1: 0 for a flat colour."""
    result = subprocess.run(["convert", path, "-colorspace", "Gray", "-format",
                             "%[fx:standard_deviation]", "info:"], capture_output=True, text=True,
                            check=True)
    return float(result.stdout)


def exits_within(process, seconds):
    try:
        process.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def alive(process):
    return process.poll() is None


def check_rippling(session, crop, label):
    """Two pictures half a second apart both show a surface (not one flat colour) and differ."""
    first = session.shot(f"{label}-1.png", crop)
    time.sleep(0.5)
    second = session.shot(f"{label}-2.png", crop)
    check(spread(first) > 0.02 and spread(second) > 0.02, f"{label}: the surface is drawn")
    check(differing_pixels(first, second) > 100, f"{label}: the surface moves")


def end_by_key(session, saver):
    xdotool("key", "space")
    if not exits_within(saver, 10):
        raise Failure("the saver did not end on a key")


def run_count(session):
    text = session.setting("runCount")
    return int(text) if text is not None else 0


def run_seconds(session):
    text = session.setting("totalRunSeconds")
    return float(text) if text is not None else 0.0


# The scenarios.

def fullscreen(session):
    session.reset_settings()
    width, height = session.screen_size()
    xdotool("mousemove", 5, 5)
    started = time.monotonic()
    saver = session.saver("/s")
    found = session.wait_window()
    shown = time.monotonic()
    check(found["topmost"], "the saver window is topmost")
    check(found["rect"] == (0, 0, width, height), "the saver window covers the screen")
    time.sleep(1.0)
    check_rippling(session, None, "fullscreen")

    for i in range(5):
        xdotool("mousemove", 100 + 60 * i, 120 + 40 * i)
        time.sleep(0.4)
    check(alive(saver), "five mouse moves to new positions keep the saver running")
    xdotool("mousemove", 700, 500)
    check(exits_within(saver, 10), "the sixth mouse move ends the saver")
    ended = time.monotonic()

    check(run_count(session) == 1, "the run is counted")
    seconds = run_seconds(session)
    check(ended - shown - 1.0 <= seconds <= ended - started + 1.0,
          f"the run time {seconds:.2f} s is the run's wall time "
          f"({ended - shown:.2f} to {ended - started:.2f} s)")


def keys(session):
    session.reset_settings()
    for action, arguments in (("key", ["key", "a"]), ("click", ["click", 1])):
        saver = session.saver("/s")
        session.wait_window()
        time.sleep(0.3)
        xdotool(*arguments)
        check(exits_within(saver, 3), f"a {action} within the grace time ends the saver")
    check(run_count(session) == 2, "both runs are counted")


def ignored_close(session):
    session.reset_settings()
    saver = session.saver("/s")
    session.wait_window()
    session.post(WM_CLOSE, 0)
    for name, command in SYSTEM_COMMANDS_IGNORED.items():
        session.post(WM_SYSCOMMAND, command)
    time.sleep(1.5)
    check(alive(saver) and session.window() is not None,
          "WM_CLOSE from another program and the system commands are ignored")
    end_by_key(session, saver)


def single_instance(session):
    session.reset_settings()
    first = session.saver("/s")
    found = session.wait_window()
    second = session.saver("/s")
    check(exits_within(second, 15), "a second full-screen saver exits")
    check(alive(first), "the first saver keeps running")
    check(session.window()["hwnd"] == found["hwnd"], "the first saver's window is still there")
    check(session.probe("foreground")[1] == "MeniscusSaverWindow",
          "the first saver's window is in front")
    check(run_count(session) == 2, "the refused second run is counted too")
    end_by_key(session, first)


def preview(session):
    session.reset_settings()
    x, y, w, h = 100, 100, 320, 240
    lifetime_ms = 9000
    parent = session.wine(session.args.probe, "parent", x, y, w, h, lifetime_ms,
                          stdout=subprocess.PIPE)
    hwnd = int(parent.stdout.readline())
    log = os.path.join(session.args.work, "frames.log")
    saver = session.saver("/p", hwnd, debug="trace+wgl", log=log)
    time.sleep(2.5)
    check(alive(saver), "the preview runs in the parent window")
    check(session.window() is None, "the preview has no top-level saver window")
    # Wine shows no OpenGL drawing of a child window whose parent belongs to another process, so
    # the frames are counted instead of looked at.
    drawn = frames(log)
    time.sleep(1.0)
    check(frames(log) - drawn > 5, "the preview draws frames")

    for i in range(8):
        xdotool("mousemove", x + 20 + 25 * i, y + 30 + 15 * i)
        time.sleep(0.1)
    xdotool("click", 1)
    xdotool("key", "a")
    time.sleep(1.0)
    check(alive(saver), "keys, clicks and mouse moves do not end the preview")

    check(exits_within(parent, lifetime_ms / 1000 + 10), "the parent window ends")
    check(exits_within(saver, 5), "the preview ends with its parent")

    for argument in ("0", "12345678"):
        started = time.monotonic()
        refused = session.saver("/p", argument)
        check(exits_within(refused, 15), f"/p {argument} returns at once")
        print(f"    /p {argument} took {time.monotonic() - started:.2f} s")
    check(run_count(session) == 3, "every preview run is counted")


def frames(log):
    with open(log) as trace:
        return sum(1 for line in trace if "wglSwapBuffers" in line)


def monitor_power(session):
    for stop in (1, 0):
        session.reset_settings()
        session.set_setting("stopWhenMonitorOff", "dword", stop)
        log = os.path.join(session.args.work, f"frames-{stop}.log")
        saver = session.saver("/s", debug="trace+wgl", log=log)
        session.wait_window()
        time.sleep(1.5)
        check(frames(log) > 5, f"stopWhenMonitorOff {stop}: frames are drawn")
        session.post(WM_SYSCOMMAND, SC_MONITORPOWER, 2)
        time.sleep(0.3)
        before = frames(log)
        time.sleep(1.0)
        drawn_while_off = frames(log) - before
        if stop:
            check(drawn_while_off == 0, "stopWhenMonitorOff 1: no frames while the monitor is off")
            session.post(WM_SYSCOMMAND, SC_MONITORPOWER, -1)
            time.sleep(0.5)
            resumed = frames(log)
            time.sleep(0.5)
            check(frames(log) > resumed, "stopWhenMonitorOff 1: frames resume when it is on")
        else:
            check(drawn_while_off > 5, "stopWhenMonitorOff 0: frames continue")
        end_by_key(session, saver)


def display_changes(log):
    with open(log) as trace:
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
        log = os.path.join(session.args.work, f"modes-{len(text)}.log")
        saver = session.saver("/s", debug="trace+system", log=log)
        found = session.wait_window()
        check(found["rect"][2:] == (int(width), int(height)), f"'{text}': full-screen window")
        time.sleep(0.5)
        end_by_key(session, saver)
        switches, restores = display_changes(log)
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


def mean_red_blue(path, crop):
    x, y, w, h = crop
    result = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format",
                             "%[fx:mean.r] %[fx:mean.b]", "info:"], capture_output=True,
                            text=True, check=True)
    red, blue = map(float, result.stdout.split())
    return red, blue


def desktop_background(session):
    session.reset_settings()
    session.set_setting("textureMode", "dword", 0)
    try:
        width, height = set_root_picture(session, "desktop.png", "gradient:red-blue")
        band = height // 6
        desktop = session.shot("desktop-shown.png")
        red, blue = mean_red_blue(desktop, (0, 0, width, band))
        check(red > 2 * blue, "the desktop shows the picture")
        saver = session.saver("/s")
        session.wait_window()
        time.sleep(1.5)
        shot = session.shot("desktop-mode.png")
        check(differing_pixels(desktop, shot) > 10000, "the surface covers the desktop")
        end_by_key(session, saver)
    finally:
        set_root_picture(session, "black.png", "xc:black")
    top_red, top_blue = mean_red_blue(shot, (0, 0, width, band))
    bottom_red, bottom_blue = mean_red_blue(shot, (0, height - band, width, band))
    check(top_red > 2 * top_blue, "the desktop's red top is the surface's top")
    check(bottom_blue > 2 * bottom_red, "the desktop's blue bottom is the surface's bottom")


def page_request(session):
    session.reset_settings()
    # A browser that ends at once, so that the saver's wait for it ends too.
    check(session.probe("browser", "C:\\windows\\system32\\hostname.exe")[0] == 0,
          "a stand-in browser is registered")
    saver = session.saver("/s")
    session.wait_window()
    time.sleep(0.3)
    xdotool("key", "i")
    code, text = session.probe("box", "Please Note")
    check(code == 0 and text.startswith("You must close the new web browser window"),
          "with no browser window open, the note comes first")
    check(session.window() is None, "the saver window is gone before the page opens")
    check(exits_within(saver, 15), "the saver ends once the browser has ended")
    check(run_count(session) == 1 and run_seconds(session) > 0, "the run is recorded")


SCENARIOS = {
    "fullscreen": fullscreen,
    "keys": keys,
    "ignored_close": ignored_close,
    "single_instance": single_instance,
    "preview": preview,
    "monitor_power": monitor_power,
    "display_mode": display_mode,
    "desktop_background": desktop_background,
    "page_request": page_request,
}


def run_session(parser, body):
    """Parses the paths every whole-program test takes, runs body(session, args) in a session and
    returns the process's exit code."""
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--saver", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for name in ("wine_run", "saver", "probe", "prefix", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    try:
        with WineProgramRun(args) as session:
            return body(session, args) or 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED:", failure, flush=True)
        return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenario", choices=SCENARIOS)
    return run_session(parser, lambda session, args: SCENARIOS[args.scenario](session))


if __name__ == "__main__":
    sys.exit(main())
