#!/usr/bin/env python3
"""Meniscus.scr on two and three monitors under Wine, looked at monitor by monitor.

The monitors are Xinerama heads of a Xephyr server nested in the display in $DISPLAY (started
with -displayfd, stopped by its process id). Wine lists Xinerama heads as monitors when its X11
driver does not use XRandR, so this test keeps a Wine prefix of its own with UseXRandR = N; the
other whole-program tests keep their single-monitor prefix. For each "Multiple monitors:" choice
the saver window must cover the virtual screen, and every monitor must show a lit surface that
moves (or stay black where the choice says so). Mouse moves and clicks on the other monitors
count towards the close like any others.

Uses the helpers of saver_e2e.py: the Wine prefix and its wineserver, the probe, screenshots.
"""

import argparse
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import saver_e2e  # noqa: E402
from saver_e2e import (Failure, alive, check, differing_pixels, end_by_key,  # noqa: E402
                       exits_within, run_session, spread, xdotool)

# Xinerama puts the first head at 0,0 and each further one to the right of the one before.
LAYOUTS = {
    "two": ["800x600", "640x480"],
    "three": ["800x600", "640x480", "1024x768"],
}
CHOICES = {0: "each", 1: "across", 2: "primary-only"}
saver_e2e.SETTINGS["multiMonitorMode"] = "000_007"
X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"


class NestedDisplay:
    """Xephyr with one Xinerama head per screen size, shown on the display in $DISPLAY."""

    def __init__(self, screens, log_path):
        self.screens = screens
        self.log_path = log_path
        self.process = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        command = ["Xephyr", "-displayfd", str(write_end), "-nolisten", "tcp", "+xinerama"]
        for screen in self.screens:
            command += ["-screen", screen]
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(command, pass_fds=(write_end,),
                                            stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        try:
            self.display = ":" + self._read_number(read_end)
            self._wait_ready()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            os.close(read_end)
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        return False

    def _read_number(self, read_end):
        deadline = time.monotonic() + 20
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise Failure("Xephyr did not report its display number")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xephyr ended before it reported its display number")
            text += chunk
        return text.decode().strip()

    def _wait_ready(self):
        env = dict(os.environ, DISPLAY=self.display)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.1)
        raise Failure("Xephyr did not answer")


def prepare_prefix(wine_run, prefix, display):
    """Makes the prefix once, with Wine's X11 driver told to take the monitors from Xinerama. The
    setting is read when the prefix's desktop starts, so the set-up ends its wineserver."""
    marker = os.path.join(prefix, ".meniscus-xinerama")
    if os.path.exists(marker):
        return
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", DISPLAY=display)
    os.makedirs(prefix, exist_ok=True)
    subprocess.run([wine_run, "reg", "add", X11_DRIVER_KEY, "/v", "UseXRandR", "/t", "REG_SZ",
                    "/d", "N", "/f"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=180)
    # Waits for this prefix's wineserver, which ends once the desktop has, writing the registry.
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)
    open(marker, "w").close()


def monitors(session):
    code, text = session.probe("monitors")
    if code != 0:
        raise Failure("the probe could not list the monitors")
    rows = [tuple(map(int, line.split())) for line in text.splitlines()]
    return [{"rect": row[:4], "primary": bool(row[4])} for row in rows]


def expected_monitors(screens):
    rects, left = [], 0
    for screen in screens:
        width, height = map(int, screen.split("x"))
        rects.append((left, 0, left + width, height))
        left += width
    return rects


def crop_of(rect):
    left, top, right, bottom = rect
    return left, top, right - left, bottom - top


def brightest(path):
    """The brightest channel value of the picture, 0 to 1."""
    result = subprocess.run(["convert", path, "-format", "%[fx:maxima]", "info:"],
                            capture_output=True, text=True, check=True)
    return float(result.stdout)


def check_monitor(session, label, rect, black):
    crop = crop_of(rect)
    first = session.shot(f"{label}-1.png", crop)
    time.sleep(0.5)
    second = session.shot(f"{label}-2.png", crop)
    if black:
        check(brightest(first) == 0 and brightest(second) == 0, f"{label}: black")
        return
    check(spread(first) > 0.02 and spread(second) > 0.02, f"{label}: the surface is drawn")
    check(differing_pixels(first, second) > 100, f"{label}: the surface moves")


def end_by_moves_on_the_second_monitor(saver, second):
    left, top, right, bottom = second
    for i in range(5):
        xdotool("mousemove", left + 40 + 50 * i, top + 60 + 40 * i)
        time.sleep(0.4)
    check(alive(saver), "five mouse moves on the second monitor keep the saver running")
    xdotool("mousemove", right - 30, bottom - 30)
    check(exits_within(saver, 10), "the sixth mouse move, on the second monitor, ends the saver")


def end_by_click_on_a_black_monitor(saver, rect):
    left, top, right, bottom = rect
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
    time.sleep(0.3)
    xdotool("click", 1)
    check(exits_within(saver, 10), "a click on a black monitor ends the saver")


def scenario(session, layout):
    screens = LAYOUTS[layout]
    found = monitors(session)
    check([m["rect"] for m in found] == expected_monitors(screens) and found[0]["primary"],
          f"Wine lists the {len(screens)} heads as monitors, the first primary")
    box = (0, 0, found[-1]["rect"][2], max(m["rect"][3] for m in found))
    for choice, name in CHOICES.items():
        session.reset_settings()
        session.set_setting("multiMonitorMode", "dword", choice)
        xdotool("mousemove", 5, 5)
        saver = session.saver("/s")
        window = session.wait_window()
        check(window["topmost"] and window["rect"] == box,
              f"{name}: the saver window covers the virtual screen {box}")
        time.sleep(1.0)
        for number, monitor in enumerate(found, start=1):
            black = choice == 2 and not monitor["primary"]
            check_monitor(session, f"{layout}-{name}-monitor{number}", monitor["rect"], black)
        if choice == 0:
            end_by_moves_on_the_second_monitor(saver, found[1]["rect"])
        elif choice == 2:
            end_by_click_on_a_black_monitor(saver, found[-1]["rect"])
        else:
            end_by_key(session, saver)


def main():
    # The display and the prefix come before the session, which run_session starts; it reads
    # the paths again itself.
    early = argparse.ArgumentParser(add_help=False)
    early.add_argument("layout", choices=LAYOUTS)
    for name in ("--wine-run", "--prefix", "--work"):
        early.add_argument(name, required=True)
    paths, _ = early.parse_known_args()
    if not os.environ.get("DISPLAY"):
        print("FAILED: no X display in $DISPLAY", flush=True)
        return 1
    os.makedirs(paths.work, exist_ok=True)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layout", choices=LAYOUTS)
    try:
        with NestedDisplay(LAYOUTS[paths.layout], os.path.join(paths.work, "xephyr.log")) as nested:
            os.environ["DISPLAY"] = nested.display
            prepare_prefix(os.path.abspath(paths.wine_run), os.path.abspath(paths.prefix),
                           nested.display)
            return run_session(parser, lambda session, args: scenario(session, args.layout))
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED:", failure, flush=True)
        return 1


if __name__ == "__main__":
    sys.exit(main())
