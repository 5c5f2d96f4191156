#!/usr/bin/env python3
"""meniscus.xml in XScreenSaver's own settings program, under a locale given on the command line:
a home of the test's own whose ~/.xscreensaver runs meniscus with every control away from its
default, the daemon and xscreensaver-settings on the display in $DISPLAY, meniscus's settings
dialog opened, its first control moved to its end with the keyboard and Save pressed. The line the
program then saves must carry every control's value, and meniscus must take it without a word.

A comma-decimal locale (de_DE.UTF-8) is the case that matters: there the settings program reads
a range written with a decimal point by the locale's rules, and drops or mangles its values.

The settings program reads the descriptions only from its compiled-in folder, so the test runs it
in a mount namespace of its own, where a copy of that folder with meniscus.xml added is mounted
over it: that needs root. The daemon and the settings program refuse or warn as root, so they run
as nobody, as a user would run them as themselves.

Usage: xscreensaver_settings_test.py --xml MENISCUS_XML --program MENISCUS --locale LOCALE
                                     --work FOLDER --time-limit SECONDS
Exits 77 (skipped) when not run as root.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from wine_session import Failure, check, exit_code, parse_arguments, wait_until  # noqa: E402
from x_display import DisplayHold, screenshot, window_geometry  # noqa: E402

CONFIG_FOLDER = "/usr/share/xscreensaver/config"
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
SKIPPED = 77
START_SECONDS = 30
SAVE_SECONDS = 20
END_SECONDS = 10
XDOTOOL_SECONDS = 10
PICTURE = "/tmp/meniscus-lake.png"
# The darkest grey of the Save button's label, 0 to 1: about 0.6 greyed out, 0.2 enabled.
SAVE_LABEL_GREY = 0.4


class Control:
    """One control of the description: the words the starting line gives it (each away from the
    control's default) and the words a save that moved it to its end would write."""

    def __init__(self, element):
        self.element = element
        self.id = element.get("id")
        self.option = None  # the option, when it takes a value
        self.words = []
        tag = element.tag
        if tag == "number":
            self.option = element.get("arg").split()[0]
            self.words = [self.option, self._value_away_from_default()]
        elif tag == "boolean":
            self.words = (element.get("arg-set") or element.get("arg-unset")).split()
        elif tag == "select":
            options = [o for o in element.iter("option") if o.get("arg-set")]
            self.words = options[-1].get("arg-set").split()
            self.option = self.words[0] if len(self.words) == 2 else None
        elif tag == "file":
            self.option = element.get("arg").split()[0]
            self.words = [self.option, PICTURE]

    def _value_away_from_default(self):
        """A value some way into the range, not the default: a whole number for a whole-number
        range, else one with a decimal point, as a user of a point-decimal locale saved it."""
        low, high, default = (float(self.element.get(k)) for k in ("low", "high", "default"))
        whole = all(re.fullmatch(r"-?\d+", self.element.get(k)) for k in ("low", "high"))
        value = low + (high - low) * 0.37
        value = round(value) if whole else round(value, 1)
        if value == default:
            value += 1 if whole else 0.1
        return str(value)

    def words_at_end(self):
        """The words after the keyboard's End on this control, a slider: its highest value, or
        for an inverted slider (a delay shown as a rate) its lowest."""
        end = "low" if self.element.get("convert") == "invert" else "high"
        return [self.option, self.element.get(end)]


def controls_of(xml_path):
    root = ElementTree.parse(xml_path).getroot()
    return [Control(e) for e in root.iter() if e.tag in ("number", "boolean", "select", "file")]


def programs_entries(settings_text):
    """The commands of the programs resource of a ~/.xscreensaver text, their marks ("-", "GL:")
    and labels taken off."""
    lines = iter(settings_text.splitlines())
    value = None
    for line in lines:
        if line.startswith("programs:"):
            value = line[len("programs:"):]
            while value.endswith("\\"):
                value = value[:-1] + next(lines, "")
            break
    if value is None:
        return []
    entries = []
    for entry in value.split("\\n"):
        entry = re.sub(r'^\s*-?\s*(GL:)?\s*("[^"]*")?\s*', "", entry).strip()
        if entry:
            entries.append(entry)
    return entries


def saved_meniscus_words(home):
    """The words of the meniscus entry in ~/.xscreensaver once the settings program has written
    the file (its header says so), else None."""
    try:
        with open(os.path.join(home, ".xscreensaver"), encoding="utf-8") as settings:
            text = settings.read()
    except OSError:
        return None
    if "Written by xscreensaver-settings" not in text:
        return None
    for entry in programs_entries(text):
        words = shlex.split(entry)
        if os.path.basename(words[0]) == "meniscus":
            return words[1:]
    return []


def option_values(words, taking_value):
    """The words as (option, its value or None) pairs, in order."""
    pairs, k = [], 0
    while k < len(words):
        if words[k] in taking_value and k + 1 < len(words):
            pairs.append((words[k], words[k + 1]))
            k += 2
        else:
            pairs.append((words[k], None))
            k += 1
    return pairs


def differences(saved, expected, controls):
    """What the saved words lack, change, repeat or add against the expected ones. Numbers are
    compared as numbers, so 195 and 195.0 agree and 1,2 does not."""
    taking_value = {c.option for c in controls if c.option}

    def same(a, b):
        try:
            return abs(float(a) - float(b)) < 1e-6
        except (TypeError, ValueError):
            return a == b

    def shown(option, value):
        return option if value is None else f"{option} {value}"

    saved_pairs = option_values(saved, taking_value)
    saved_values = dict(saved_pairs)
    expected_values = dict(option_values(expected, taking_value))
    faults = []
    for option, value in expected_values.items():
        if option not in saved_values:
            faults.append(f"{shown(option, value)} was dropped")
        elif not same(saved_values[option], value):
            faults.append(f"{option} was saved as {saved_values[option]!r}, not {value!r}")
    for option in dict.fromkeys(o for o, _ in saved_pairs):
        given = [shown(o, v) for o, v in saved_pairs if o == option]
        if option not in expected_values:
            faults.append(f"{' '.join(given)} was added")
        elif len(given) > 1:
            faults.append(f"{option} was saved {len(given)} times: {' '.join(given)}")
    return faults


class Session:
    """The test's home, its copy of the description folder, the daemon and the settings program,
    all ended and removed at the end."""

    def __init__(self, locale_name, work):
        self.work = work
        self.locale_env = {"LANG": locale_name, "LC_ALL": locale_name}
        self.folder = tempfile.mkdtemp(prefix="meniscus_settings_")
        self.home = os.path.join(self.folder, "home")
        self.config = os.path.join(self.folder, "config")
        self.bin = os.path.join(self.home, "bin")
        self.program = os.path.join(self.bin, "meniscus")
        self.daemon = None
        self.settings = None

    def lay_out(self, program, xml_path, words):
        """The description folder with meniscus.xml added, and a home for nobody whose
        ~/.xscreensaver runs meniscus with the words."""
        os.chmod(self.folder, 0o755)
        shutil.copytree(CONFIG_FOLDER, self.config)
        shutil.copy(xml_path, os.path.join(self.config, "meniscus.xml"))
        # The build tree may lie in a folder nobody cannot enter: the settings program previews
        # a copy of the program in the home.
        os.makedirs(self.bin)
        shutil.copy(program, self.program)
        with open(os.path.join(self.home, ".xscreensaver"), "w", encoding="utf-8") as settings:
            settings.write("mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\nfade: False\n"
                           "unfade: False\nsplash: False\ndpmsEnabled: False\n"
                           f'programs: "Meniscus" meniscus --root {shlex.join(words)} \\n\n')
        subprocess.run(["chown", "-R", "nobody:nogroup", self.home], check=True)

    def env(self):
        env = dict(os.environ, HOME=self.home, PATH=self.bin + ":" + os.environ["PATH"])
        env.pop("LANGUAGE", None)
        env.update(self.locale_env)
        return env

    def start_daemon(self):
        """The daemon, so that the settings program does not offer to start one."""
        self.daemon_log = open(os.path.join(self.work, "xscreensaver.log"), "w")
        daemon = ["xscreensaver", "-no-splash", "-verbose"]
        self.daemon = subprocess.Popen(AS_NOBODY + daemon, env=self.env(),
                                       stdin=subprocess.DEVNULL, stdout=self.daemon_log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        version = AS_NOBODY + ["xscreensaver-command", "-version"]

        def answers():
            if self.daemon.poll() is not None:
                raise Failure(f"the XScreenSaver daemon ended with status {self.daemon.returncode}"
                              f"; see {self.daemon_log.name}")
            return subprocess.run(version, env=self.env(), capture_output=True,
                                  timeout=10).returncode == 0

        wait_until(answers, START_SECONDS, "the XScreenSaver daemon did not answer")

    def start_settings(self):
        """The settings program, seeing the folder copy where it looks for descriptions."""
        mount_then_run = 'mount --bind "$0" "$1" && shift && exec "$@"'
        self.settings_log = open(os.path.join(self.work, "xscreensaver-settings.log"), "w")
        self.settings = subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", mount_then_run,
             self.config, CONFIG_FOLDER] + AS_NOBODY + ["xscreensaver-settings"],
            env=self.env(), stdin=subprocess.DEVNULL, stdout=self.settings_log,
            stderr=subprocess.STDOUT, start_new_session=True)

    def windows(self):
        """The settings program's mapped windows, as (id, is it a dialog of another)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.settings.pid), "--name", "."],
                               capture_output=True, text=True).stdout.split()
        shown = []
        for window in found:
            transient = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"],
                                       capture_output=True, text=True).stdout
            shown.append((window, "window id" in transient))
        return shown

    def end(self):
        if self.settings is not None:
            _end_group(self.settings)
            self.settings_log.close()
        if self.daemon is not None:
            subprocess.run(AS_NOBODY + ["xscreensaver-command", "-exit"], env=self.env(),
                           capture_output=True, timeout=10)
            _end_group(self.daemon)
            self.daemon_log.close()
        # The previews the settings program started, whatever group they went to.
        for pid in _processes_running(self.program):
            os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.folder, ignore_errors=True)


def _end_group(process):
    """Ends the process and what it started in its session, asked first, then forced."""
    for sent in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sent)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=END_SECONDS)
            break
        except subprocess.TimeoutExpired:
            continue


def _processes_running(path):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == path:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def xdotool(*words):
    """Runs xdotool, whose --sync waits have no limit of their own."""
    subprocess.run(["xdotool", *map(str, words)], check=True, timeout=XDOTOOL_SECONDS)


def focus(window):
    """Gives the window the keyboard focus and returns once it has it (there is no window
    manager; the focus would otherwise follow the pointer)."""
    xdotool("windowfocus", "--sync", window)


def save_enabled(dialog):
    """True once the dialog's Save button, at its bottom right, shows its label in the text's
    colour (greyed while there is nothing to save)."""
    x, y, width, height = window_geometry(dialog)
    label = (x + width - 140, y + height - 32, 110, 24)
    path = screenshot(os.path.join(tempfile.gettempdir(), f"meniscus_save_{os.getpid()}.png"),
                      label)
    darkest = subprocess.run(["convert", path, "-colorspace", "Gray", "-format", "%[fx:minima]",
                              "info:"], capture_output=True, text=True, check=True).stdout
    os.remove(path)
    return float(darkest) < SAVE_LABEL_GREY


def save_in_dialog(args, start_words):
    """Starts the daemon and the settings program over a ~/.xscreensaver that runs meniscus with
    the words, moves the first control of meniscus's dialog to its end and saves; the words the
    settings program then wrote for meniscus."""
    session = Session(args.locale, args.work)
    try:
        session.lay_out(args.program, args.xml, start_words)
        session.start_daemon()
        session.start_settings()
        main = wait_until(lambda: [w for w, dialog in session.windows() if not dialog],
                          START_SECONDS, "xscreensaver-settings showed no window")[0]
        print("ok: xscreensaver-settings shows its window", flush=True)
        # Meniscus, the saver of "mode: one", is the one selected: open its settings.
        focus(main)
        xdotool("key", "alt+s")
        dialog = wait_until(lambda: [w for w, dialog in session.windows() if dialog],
                            START_SECONDS, "the settings dialog of Meniscus did not open")[0]
        # Without a window manager the program places the dialog beside its main window, off
        # the screen: brought onto it, it can be seen in the pictures.
        xdotool("windowmove", "--sync", dialog, 0, 0)
        focus(dialog)
        screenshot(os.path.join(args.work, "dialog-opened.png"))
        # The dialog opens with the focus on its first control; back from there, the last one
        # is Save, which takes the focus once it is enabled.
        xdotool("key", "End")
        wait_until(lambda: save_enabled(dialog), SAVE_SECONDS,
                   "End on the first control enabled no Save button")
        screenshot(os.path.join(args.work, "dialog-changed.png"))
        xdotool("key", "shift+Tab", "space")
        saved = wait_until(lambda: saved_meniscus_words(session.home), SAVE_SECONDS,
                           "the settings program wrote no meniscus entry to ~/.xscreensaver")
    finally:
        session.end()
    return saved


def run(args):
    controls = controls_of(args.xml)
    first = controls[0]
    check(first.element.tag == "number" and first.element.get("type") == "slider",
          f"the dialog's first control, {first.id}, is a slider that End moves")
    start_words = [w for c in controls for w in c.words]
    expected = ["--root"] + [w for c in controls
                             for w in (c.words_at_end() if c is first else c.words)]

    os.makedirs(args.work, exist_ok=True)
    # The daemon, the settings program and its preview come and go: the display must not
    # reset between them.
    with DisplayHold(START_SECONDS):
        saved = save_in_dialog(args, start_words)

    print("saved:", shlex.join(saved), flush=True)
    faults = differences(saved, expected, controls)
    check(not faults, "the saved line carries every value: " + "; ".join(faults or ["yes"]))
    taken = subprocess.run([args.program] + saved + ["--help"], capture_output=True, text=True,
                           env=dict(os.environ, LANG=args.locale, LC_ALL=args.locale), timeout=30)
    said = taken.stderr.strip()
    check(taken.returncode == 0 and not said,
          f"meniscus takes the saved line as it stands: {taken.returncode} {said[:300]!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--xml", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--locale", required=True)
    parser.add_argument("--work", required=True)
    args = parse_arguments(parser, ("xml", "program", "work"))
    if os.geteuid() != 0:
        print("SKIPPED: the settings program reads descriptions only from "
              f"{CONFIG_FOLDER}; showing it meniscus.xml there takes a mount namespace, "
              "which needs root")
        return SKIPPED
    if not os.environ.get("DISPLAY"):
        raise Failure("needs an X display ($DISPLAY)")
    available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = args.locale.lower().replace("utf-8", "utf8")
    check(wanted in (a.lower() for a in available),
          f"the locale {args.locale} is generated (scripts/install-deps.sh generates it)")
    return run(args)


if __name__ == "__main__":
    sys.exit(exit_code(main))
