#!/usr/bin/env python3
"""Meniscus.scr on two and three monitors under Wine, looked at monitor by monitor.

The monitors are Xinerama heads of a Xephyr server nested in the display in $DISPLAY (started
with -displayfd, stopped by its process id). Wine lists Xinerama heads as monitors when its X11
driver does not use XRandR, so this test keeps a Wine prefix of its own with UseXRandR = N; the
other whole-program tests keep their single-monitor prefix. For each "Multiple monitors:" choice
the saver window must cover the virtual screen, and every monitor must show a lit surface that
moves (or stay black where the choice says so). Mouse moves and clicks on the other monitors
count towards the close like any others.

Runs in a saver session (saver_session.py); every process it starts is stopped by its own id at
the end, and so are Xephyr and the prefix.
"""

import argparse
import os
import select
import subprocess
import sys

from saver_session import (END_SECONDS, FIRST_PROGRAM_SECONDS, Failure, SaverSession, alive,
                           check, end_by_key, exit_code, move_taken, parse_saver_arguments,
                           wait_until)
from wine_session import WinePrefix
from registry_probe import RegistryProbe
from x_display import brightest, move_pointer, xdotool

# Xinerama puts the first head at 0,0 and each further one to the right of the one before.
LAYOUTS = {
    "two": ["800x600", "640x480"],
    "three": ["800x600", "640x480", "1024x768"],
}
CHOICES = {0: "each", 1: "across", 2: "primary-only"}
X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"
XEPHYR_START_SECONDS = 20
# Frames the saver draws between the two looks at a monitor that is to stay black.
FRAMES_BETWEEN_LOOKS = 10


class NestedDisplay:
    """Xephyr with one Xinerama head per screen size, shown on the display in $DISPLAY. Xephyr
    picks a free display number itself and reports it once it takes clients."""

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
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=log)
        os.close(write_end)
        try:
            with os.fdopen(read_end) as reports:
                self.display = ":" + self._reported_number(reports)
            self._check_answers()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.process and alive(self.process):
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False

    def _failure(self, what):
        with open(self.log_path, errors="replace") as log:
            return Failure(f"Xephyr (process {self.process.pid}) {what}: {log.read()[-500:]}")

    def _reported_number(self, reports):
        def reported():
            if select.select([reports], [], [], 0.1)[0]:
                return True
            if not alive(self.process):
                raise self._failure(f"ended with {self.process.returncode}")
            return False
        wait_until(reported, XEPHYR_START_SECONDS, "Xephyr reported no display number")
        number = reports.readline().strip()
        if not number:
            raise self._failure("ended before it reported its display number")
        return number

    def _check_answers(self):
        # The number came from our own Xephyr, which listens on it: it must still run and answer.
        answered = subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        if not alive(self.process) or not answered:
            raise self._failure(f"does not answer on display {self.display}")


def prepare_prefix(args):
    """Makes the prefix once, with Wine's X11 driver told to take the monitors from Xinerama. The
    setting is read when the prefix's desktop starts, so the prefix is ended once it is written."""
    marker = os.path.join(args.prefix, ".meniscus-xinerama")
    if os.path.exists(marker):
        return
    with WinePrefix(args.wine_run, args.prefix) as prefix:
        # The first program makes the prefix.
        registry = RegistryProbe(lambda *arguments: prefix.run(
            args.probe, *arguments, seconds=3 * FIRST_PROGRAM_SECONDS))
        registry.set(X11_DRIVER_KEY, "UseXRandR", "N")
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


def check_black(session, saver, label, rect):
    """The monitor stays black while the saver draws its frames on the others."""
    crop = crop_of(rect)
    first = session.shot(f"{label}-1.png", crop)
    drawn = saver.frames()
    wait_until(lambda: saver.frames() - drawn >= FRAMES_BETWEEN_LOOKS, END_SECONDS,
               f"{label}: the saver stopped drawing")
    second = session.shot(f"{label}-2.png", crop)
    check(brightest(first) == 0 and brightest(second) == 0, f"{label}: black")


def end_by_moves_on_the_second_monitor(saver, second):
    left, top, right, bottom = second
    for i in range(5):
        move_taken(saver, left + 40 + 50 * i, top + 60 + 40 * i)
    check(saver.running(), "five mouse moves on the second monitor keep the saver running")
    move_pointer(right - 30, bottom - 30)
    check(saver.ends_within(END_SECONDS),
          "the sixth mouse move, on the second monitor, ends the saver")


def end_by_click_on_a_black_monitor(saver, rect):
    left, top, right, bottom = rect
    move_pointer((left + right) // 2, (top + bottom) // 2)
    xdotool("click", 1)
    check(saver.ends_within(END_SECONDS), "a click on a black monitor ends the saver")


def scenario(session, layout):
    screens = LAYOUTS[layout]
    found = monitors(session)
    check([m["rect"] for m in found] == expected_monitors(screens) and found[0]["primary"],
          f"Wine lists the {len(screens)} heads as monitors, the first primary")
    box = (0, 0, found[-1]["rect"][2], max(m["rect"][3] for m in found))
    for choice, name in CHOICES.items():
        session.reset_settings()
        session.set_setting("multiMonitorMode", "dword", choice)
        move_pointer(5, 5)
        saver = session.saver("/s")
        window = session.wait_window(saver)
        check(window["topmost"] and window["rect"] == box,
              f"{name}: the saver window covers the virtual screen {box}")
        labels = {number: f"{layout}-{name}-monitor{number}"
                  for number in range(1, len(found) + 1)}
        dark = [number for number, monitor in enumerate(found, start=1)
                if choice == 2 and not monitor["primary"]]
        for number, monitor in enumerate(found, start=1):
            if number not in dark:
                session.check_surface_moves(crop_of(monitor["rect"]), labels[number])
        for number in dark:
            check_black(session, saver, labels[number], found[number - 1]["rect"])
        if choice == 0:
            end_by_moves_on_the_second_monitor(saver, found[1]["rect"])
        elif choice == 2:
            end_by_click_on_a_black_monitor(saver, found[-1]["rect"])
        else:
            end_by_key(saver)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layout", choices=LAYOUTS)
    args = parse_saver_arguments(parser)

    def nested_run():
        if not os.environ.get("DISPLAY"):
            raise Failure("no X display in $DISPLAY")
        os.makedirs(args.work, exist_ok=True)
        with NestedDisplay(LAYOUTS[args.layout], os.path.join(args.work, "xephyr.log")) as nested:
            os.environ["DISPLAY"] = nested.display
            prepare_prefix(args)
            with SaverSession(args) as session:
                scenario(session, args.layout)
    return exit_code(nested_run)


if __name__ == "__main__":
    sys.exit(main())
