"""What the whole-program tests under Wine share: checks that stop a test with a message, waits
for conditions that give up before the test's own time limit, and a session of a Wine prefix
that runs the prefix's wineserver and ends every process started in it.

A script imports it from the folder beside its own:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                    "support"))
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.02
# Kept free at the end of the test's time limit: stopping the processes and the wineserver.
CLOSING_SECONDS = 15
WINESERVER_START_SECONDS = 180
WINESERVER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                 "scripts", "wineserver.sh")

_time_up = None


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


def parse_arguments(parser, paths=()):
    """Parses the command line with a --time-limit (the test's own limit, in seconds) added,
    makes the named path arguments absolute and starts the clock every wait keeps to."""
    parser.add_argument("--time-limit", type=float, required=True)
    args = parser.parse_args()
    for name in paths:
        setattr(args, name, os.path.abspath(getattr(args, name)))
    limit_time(args.time_limit)
    # Stopped from outside, the script still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    return args


def exit_code(body):
    """Runs body(): its result (0 for None) as the process's exit code, or 1 after printing the
    failure that stopped it."""
    try:
        return body() or 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED:", failure, flush=True)
        return 1


def limit_time(seconds):
    """From now on, every wait gives up in time for the test to end within seconds."""
    global _time_up
    _time_up = time.monotonic() + seconds - CLOSING_SECONDS


def seconds_left(seconds):
    """The seconds a wait of its own limit may still take: less near the test's time limit."""
    left = seconds
    if _time_up is not None:
        left = min(left, _time_up - time.monotonic())
    return max(left, 0)


def wait_until(condition, seconds, message, interval=POLL_SECONDS):
    """Returns the first true value of condition(), tried every interval; raises Failure with
    message when it stays false for seconds or until the test's time is nearly up."""
    started = time.monotonic()
    deadline = started + seconds_left(seconds)
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure(f"{message} (waited {time.monotonic() - started:.1f} s)")
        time.sleep(interval)


def check_within(condition, seconds, message, interval=POLL_SECONDS):
    """wait_until as a check: prints message once condition() holds; fails with it when it does
    not hold within seconds."""
    result = wait_until(condition, seconds, f"{message}: not so", interval)
    print("ok:", message, flush=True)
    return result


def ends_within(process, seconds):
    """True once the process has ended; false when it still runs after seconds."""
    try:
        process.wait(timeout=seconds_left(seconds))
        return True
    except subprocess.TimeoutExpired:
        return False


def alive(process):
    return process.poll() is None


def stop(process):
    if alive(process):
        process.kill()
        process.wait()


class WineRunner:
    """Runs programs in a Wine prefix whose wineserver is someone else's. Closing it stops, by its
    id, every process started through it that still runs."""

    def __init__(self, wine_run, path):
        self.wine_run = wine_run
        self.path = path
        self.env = dict(os.environ, WINEPREFIX=path)
        self.env.pop("WINEDEBUG", None)  # the wrapper's own choice of channels
        self.started = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for process in self.started:
            stop(process)
        self.started = []

    def start(self, program, *arguments, debug=None, log=None, stdout=subprocess.DEVNULL):
        """Starts program with the arguments in the prefix; its standard error, with the Wine
        trace of the channels in debug, goes to the file log."""
        env = dict(self.env)
        if debug:
            env["WINEDEBUG"] = debug
        with open(log if log else os.devnull, "w") as err:
            process = subprocess.Popen([self.wine_run, program, *map(str, arguments)], env=env,
                                       stdin=subprocess.DEVNULL, stdout=stdout, stderr=err,
                                       text=True)
        self.started.append(process)
        return process

    def run(self, program, *arguments, seconds=30, log=None):
        """Runs program to its end: its exit code and what it printed. Raises Failure when it
        still runs after seconds. A run that ends by a signal, with an exit code above 1, or
        with something on its standard error (kept when no log is given) is noted in the
        test's output, so that a later failure shows how the program went."""
        # Output through files: a pipe would stay open in the Wine services the program may
        # start, and reading it would wait for them.
        with tempfile.TemporaryFile("w+") as output, tempfile.NamedTemporaryFile("r") as errors:
            process = self.start(program, *arguments, log=log or errors.name, stdout=output)
            ended = ends_within(process, seconds)
            stop(process)
            self.started.remove(process)
            base = os.path.basename(str(program).replace("\\", "/"))
            name = f"{base} {' '.join(map(str, arguments))}"
            if not ended:
                raise Failure(f"{name} did not end in time")
            said = "" if log else errors.read().strip()
            code = process.returncode
            if code < 0 or code > 1 or said:
                how = f"was killed by signal {-code}" if code < 0 else f"ended with {code}"
                print(f"note: {name} {how}" + (f"; it said: {said[-2000:]}" if said else ""),
                      flush=True)
            output.seek(0)
            return code, output.read().strip()


class WinePrefix(WineRunner):
    """A Wine prefix served by a wineserver of this session's own, started and stopped by
    scripts/wineserver.sh as the test run's own is: booted, and stopped by its id with every
    process of the prefix. Closing it first stops every process started through it, by its id."""

    def __init__(self, wine_run, path):
        super().__init__(wine_run, path)
        self.server_ids = None

    def __enter__(self):
        try:
            # Booting a fresh prefix takes a minute or two on a busy machine.
            started = subprocess.run([WINESERVER_SCRIPT, "start", self.wine_run], env=self.env,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                     timeout=seconds_left(WINESERVER_START_SECONDS))
        except subprocess.TimeoutExpired:
            self._end_prefix()
            raise Failure(f"the wineserver for {self.path} did not start in time")
        if started.returncode != 0:
            raise Failure(f"the wineserver for {self.path} did not start: "
                          f"{started.stderr.strip()}")
        self.server_ids = started.stdout.split()
        return self

    def close(self):
        super().close()
        if self.server_ids is None:
            return
        try:
            subprocess.run([WINESERVER_SCRIPT, "stop", *self.server_ids], env=self.env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=CLOSING_SECONDS)
        except subprocess.TimeoutExpired:
            self._end_prefix()
        self.server_ids = None

    def _end_prefix(self):
        """Ends every process of the prefix, whoever started them: for a start or stop that did
        not finish, whose ids are not known or not yet ended."""
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=CLOSING_SECONDS / 2)
        except subprocess.TimeoutExpired:
            pass
