"""The session of the saver's whole-program tests: Meniscus.scr and saver_probe under Wine in a
prefix of the tests' own, on the display in $DISPLAY. It reads and seeds the settings key, finds
the saver window, and follows each saver run through its Wine trace: the messages the saver takes
from its queue and the frames it shows.

Each script parses its command line with parse_saver_arguments and runs its body with
run_in_session; every process a session starts ends with it, and so does the prefix.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from wine_session import (Failure, WinePrefix, alive, check, check_within,  # noqa: E402
                          ends_within, exit_code, parse_arguments, wait_until)
from x_display import (differing_pixels, focus_follows_pointer, move_pointer,  # noqa: E402
                       screenshot, shown_windows_of, window_under_pointer, xdotool)
from saver_vocabulary import (SETTINGS_KEY, end_saver_by_key, shows_lit_surface,  # noqa: E402
                              value_name)
from registry_probe import RegistryProbe  # noqa: E402

WM_NULL = 0x0000

# The first program may have to make the prefix, which takes a minute on a busy machine.
FIRST_PROGRAM_SECONDS = 75
SHOW_SECONDS = 30
INPUT_SECONDS = 10
END_SECONDS = 10
# A surface that moves changes this many pixels between two screenshots.
MOVING_PIXELS = 100
# The trace of a saver run: "msg" writes each message the saver takes from its queue, "wgl" each
# frame it shows (wglSwapBuffers).
TRACE = "trace+msg,trace+wgl"


class SaverRun:
    """A run of Meniscus.scr and its Wine trace."""

    def __init__(self, process, trace_path):
        self.process = process
        self.trace_path = trace_path

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return alive(self.process)

    def ends_within(self, seconds):
        return ends_within(self.process, seconds)

    def _trace_lines(self):
        with open(self.trace_path, errors="replace") as trace:
            return trace.readlines()

    def frames(self):
        return sum(1 for line in self._trace_lines() if "wglSwapBuffers" in line)

    def pages_faulted_in(self):
        """The minor page faults of the saver's process so far, from /proc."""
        with open(f"/proc/{self.pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[7])

    def last_message(self):
        """The last message the saver took from its queue, as its trace line says it."""
        lines = [line for line in self._trace_lines() if "peek_message got" in line]
        return lines[-1].split("peek_message got", 1)[1].strip() if lines else "none"

    def taken(self, message):
        """How many times the saver has taken the message (its name, "WM_MOUSEMOVE") from its
        queue."""
        name = f"({message})"
        return sum(1 for line in self._trace_lines() if "peek_message got" in line and name in line)


class SaverSession(WinePrefix):
    """The tests' prefix, its wineserver, and every program this scenario starts in it."""

    def __init__(self, args):
        super().__init__(args.wine_run, args.prefix)
        self.args = args
        self.runs = 0
        self.registry = RegistryProbe(self.probe)
        os.makedirs(args.work, exist_ok=True)

    def __enter__(self):
        if not os.environ.get("DISPLAY"):
            raise Failure("no X display in $DISPLAY")
        focus_follows_pointer()  # the keys go to the window under the pointer
        super().__enter__()
        try:
            # The first Wine program makes the prefix (once) and starts the desktop, with no
            # debugging channels, so that the saver's own trace holds only its own lines.
            self.probe("foreground", seconds=FIRST_PROGRAM_SECONDS)
        except BaseException:
            self.close()
            raise
        return self

    def probe(self, *arguments, seconds=30):
        return self.run(self.args.probe, *arguments, seconds=seconds)

    def saver(self, *arguments, channels=""):
        """Starts Meniscus.scr with the arguments, its trace (TRACE and channels) in the work
        folder."""
        self.runs += 1
        trace = os.path.join(self.args.work, f"saver-{self.runs}.log")
        debug = TRACE + ("," + channels if channels else "")
        return SaverRun(self.start(self.args.saver, *arguments, debug=debug, log=trace), trace)

    # The saver's settings in the registry of the prefix.
    def reset_settings(self):
        self.registry.remove(SETTINGS_KEY)
        print("ok: settings key reset", flush=True)

    def set_setting(self, name, kind, value):
        self.registry.set(SETTINGS_KEY, value_name(name), value, kind)

    def setting(self, name):
        return self.registry.get(SETTINGS_KEY, value_name(name))

    def run_count(self):
        return self.setting("runCount") or 0

    def run_seconds(self):
        return self.setting("totalRunSeconds") or 0.0

    # The saver window.
    def window(self):
        code, text = self.probe("find")
        if code != 0:
            return None
        hwnd, pid, topmost, left, top, right, bottom = map(int, text.split())
        return {"hwnd": hwnd, "pid": pid, "topmost": bool(topmost),
                "rect": (left, top, right, bottom)}

    def wait_window(self, saver):
        """The saver window, once the saver has made it. (The window of a run that has ended is
        gone from Windows at once, though it may stay on the display for a moment.)"""
        return wait_until(lambda: saver.running() and self.window(), SHOW_SECONDS,
                          "the saver window is not found")

    def post(self, message, wparam, lparam=0):
        check(self.probe("post", message, wparam, lparam)[0] == 0,
              f"posted message {message:#x} ({wparam:#x}, {lparam}) to the saver")

    def settle(self, saver):
        """Posts a WM_NULL behind the messages posted so far and waits until the saver has taken
        it, and so handled them all, or has ended."""
        before = saver.taken("WM_NULL")
        if self.probe("post", WM_NULL, 0, 0)[0] != 0:
            return  # no saver window is left to take it
        wait_until(lambda: saver.taken("WM_NULL") > before or not saver.running(), INPUT_SECONDS,
                   "the saver did not take the messages posted to it")

    def screen_size(self):
        _, text = self.probe("modes")
        current = text.splitlines()[0].split()
        return int(current[1]), int(current[2])

    def shot(self, name, crop=None):
        return screenshot(os.path.join(self.args.work, name), crop)

    # Watching the surface.
    def lit_shot(self, name, crop=None):
        """A screenshot of crop when it shows a lit surface, else None."""
        path = self.shot(name, crop)
        return path if shows_lit_surface(path) else None

    def check_surface_moves(self, crop, label):
        """The part crop of the screen shows a surface, and a later screenshot of it shows the
        surface moved."""
        first = check_within(lambda: self.lit_shot(f"{label}-1.png", crop), SHOW_SECONDS,
                             f"{label}: the surface is drawn")

        def moved():
            second = self.lit_shot(f"{label}-2.png", crop)
            return second and differing_pixels(first, second) > MOVING_PIXELS
        check_within(moved, SHOW_SECONDS, f"{label}: the surface moves")


# Input. The keys go to the window under the pointer.

def wait_shown(saver):
    wait_until(lambda: shown_windows_of(saver.pid), SHOW_SECONDS, "the saver showed no window")


def press(saver, *arguments):
    """Sends the key or click (xdotool's arguments) once the saver's window is on the display."""
    wait_shown(saver)
    xdotool(*arguments)


def end_by_key(saver):
    """Ends the saver with a key once its window is on the display."""
    wait_shown(saver)
    end_saver_by_key(saver.process, END_SECONDS)


def move_taken(saver, x, y):
    """Moves the pointer to (x, y) and waits until the saver has taken the move from its queue, so
    that the next move is a message of its own."""
    before = saver.taken("WM_MOUSEMOVE")
    move_pointer(x, y)
    try:
        wait_until(lambda: saver.taken("WM_MOUSEMOVE") > before, INPUT_SECONDS,
                   f"the saver took no mouse move to {x}, {y}")
    except Failure as failure:
        # Whose window the move went to, and what the saver did last, say why it did not come.
        raise Failure(f"{failure}; the pointer is over {window_under_pointer()}; the saver "
                      f"(process {saver.pid}, {'running' if saver.running() else 'ended'}) had "
                      f"taken {before} moves, and last: {saver.last_message()}") from None


def parse_saver_arguments(parser):
    """Parses the paths every saver scenario takes, and the test's time limit."""
    for name in ("--wine-run", "--saver", "--probe", "--prefix", "--work"):
        parser.add_argument(name, required=True)
    return parse_arguments(parser, paths=("wine_run", "saver", "probe", "prefix", "work"))


def run_in_session(args, body):
    """Runs body(session) in a session; the process's exit code."""
    def session_body():
        with SaverSession(args) as session:
            return body(session)
    return exit_code(session_body)
