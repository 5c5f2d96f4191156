#!/usr/bin/env python3
"""Whole-program cases of MeniscusSetup.exe and its uninstaller under Wine.

Each run takes one case name and makes a fresh Wine prefix of its own under its work folder,
with a wineserver it starts and, with every process of the prefix, ends at the end. It runs the
setup program and the uninstaller silently through setup_probe, which waits for every process
they start, and looks at the result as Windows would: files of the prefix, the shortcut, the
registry. on_screen also uses the X display in $DISPLAY (screenshots with ImageMagick, keys
with xdotool).

Exit code 0: passed; 1: failed.
"""

import argparse
import filecmp
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from wine_session import (Failure, WinePrefix, alive, check, check_within,  # noqa: E402
                          ends_within, exit_code, parse_arguments, wait_until)
from x_display import display_size, focus_follows_pointer, move_pointer, screenshot  # noqa: E402
from x_display import shown_windows_of  # noqa: E402
from x_display import xdotool  # noqa: E402
from saver_vocabulary import SETTINGS_KEY, end_saver_by_key, shows_lit_surface  # noqa: E402
from saver_vocabulary import value_name  # noqa: E402
from registry_probe import RegistryProbe  # noqa: E402

SYSTEM_FOLDER = "C:\\windows\\system32"
SAVER_PATH = SYSTEM_FOLDER + "\\Meniscus.scr"
INSTALL_FOLDER = "C:\\Program Files\\Meniscus"
UNINSTALLER = INSTALL_FOLDER + "\\Uninstall.exe"
LAUNCHER = INSTALL_FOLDER + "\\MeniscusSettings.exe"
PER_USER_STEP_FILES = ("meniscussettings.exe", "restore my screen saver.lnk")
SHORTCUT = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Meniscus Settings.lnk"
UNINSTALL_ROOT = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
UNINSTALL_KEY = UNINSTALL_ROOT + "\\Meniscus"
DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"
# The key the uninstaller removes with the settings: the settings key's parent.
PRODUCT_KEY = SETTINGS_KEY.rsplit("\\", 1)[0]
# A setting the cases write and read back.
A_SETTING = value_name("stopWhenMonitorOff")
SESSION_MANAGER_KEY = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"
EARLIER_SAVER = SYSTEM_FOLDER + "\\ribbons.scr"
ERROR_SUCCESS_REBOOT_REQUIRED = 3010
ERROR_BAD_ARGUMENTS = 160
SETUP_FOLDER = "C:\\meniscus-setup"

# The first program boots the new prefix, which takes a minute or two on a busy machine.
BOOT_SECONDS = 180
PROGRAM_SECONDS = 150
WINDOW_SECONDS = 60
STEP_SECONDS = 30
SAVER_END_SECONDS = 15


class Session(WinePrefix):
    """A fresh Wine prefix, its wineserver, and every process this case starts."""

    def __init__(self, args):
        super().__init__(args.wine_run, os.path.join(args.work, "wineprefix"))
        self.args = args
        self.registry = RegistryProbe(self.probe)

    def __enter__(self):
        if os.path.exists(self.path):
            shutil.rmtree(self.path)
        focus_follows_pointer()  # the keys go to the window under the pointer
        super().__enter__()
        try:
            check(self.probe("has", DESKTOP_KEY, seconds=BOOT_SECONDS)[0] == 0,
                  "a fresh prefix is ready")
            # Run from a short folder of the prefix: the build tree may lie deeper than the
            # setup program's own paths allow.
            os.makedirs(self.unix(SETUP_FOLDER), exist_ok=True)
            shutil.copy(self.args.setup, self.unix(self.setup_path()))
        except BaseException:
            self.close()
            raise
        return self

    def probe(self, *arguments, seconds=PROGRAM_SECONDS):
        return self.run(self.args.probe, *arguments, seconds=seconds)

    # Files of the prefix, by their Windows path.
    def unix(self, path):
        drive, rest = path.split(":", 1)
        if drive.upper() != "C":
            raise Failure(f"{path} is not on drive C")
        return os.path.join(self.path, "drive_c", *rest.strip("\\").split("\\"))

    def exists(self, path):
        folder, name = os.path.split(self.unix(path))
        # Windows names ignore case.
        return os.path.isdir(folder) and name.lower() in (n.lower() for n in os.listdir(folder))

    # The programs under test.
    def run_to_end(self, program, *arguments):
        """The exit code of program once it and every process it started have ended."""
        code, text = self.probe("run", program, *arguments)
        if code != 0:
            raise Failure(f"{program} did not run to its end")
        return int(text)

    def setup_path(self):
        return SETUP_FOLDER + "\\" + os.path.basename(self.args.setup)

    def install(self, *switches):
        return self.run_to_end(self.setup_path(), "/S", *switches)

    def uninstall(self, *switches):
        return self.run_to_end(UNINSTALLER, "/S", *switches)

    # The registry, through the probe.
    def get(self, key, name):
        return self.registry.get(key, name)

    def set(self, key, name, value):
        self.registry.set(key, name, value)

    def has(self, key):
        return self.registry.has(key)

    def entries(self):
        return self.registry.count(UNINSTALL_ROOT, "DisplayName", "Meniscus")

    def shot(self, name, crop):
        return screenshot(os.path.join(self.args.work, name), crop)


def names_installed_saver(value):
    # The short form of the path, as the screen saver settings of Windows write it.
    return value is not None and value.lower() in (SAVER_PATH.lower(),
                                                   SYSTEM_FOLDER.lower() + "\\meniscus.scr")


def check_installed(session):
    args = session.args
    check(session.exists(SAVER_PATH), "Meniscus.scr is in the 64-bit system folder")
    check(filecmp.cmp(session.unix(SAVER_PATH), args.saver, shallow=False),
          "it is the saver of this build")
    check(not session.exists("C:\\windows\\syswow64\\Meniscus.scr"),
          "nothing went to the 32-bit system folder")
    check(not session.exists(SAVER_PATH + ".new"), "no new copy is left waiting")

    code, text = session.probe("shortcut", SHORTCUT)
    check(code == 0, "the Start menu holds \"Meniscus Settings\"")
    target, arguments, icon = text.splitlines()
    # Windows opens a shortcut to a .scr through the .scr type, which drops its arguments.
    check(target.lower() == LAUNCHER.lower(), f"the shortcut runs the settings launcher ({target})")
    check(arguments == "", f"with no arguments to lose ({arguments!r})")
    check(session.exists(LAUNCHER), "which is in place")
    check(icon.lower() == SAVER_PATH.lower() + ",0", "and shows the saver's icon")

    check(session.entries() == 1, "one uninstall entry names Meniscus")
    entry = {name: session.get(UNINSTALL_KEY, name)
             for name in ("DisplayName", "DisplayVersion", "Publisher", "EstimatedSize",
                          "UninstallString", "QuietUninstallString", "NoModify", "NoRepair",
                          "DisplayIcon")}
    check(entry["DisplayName"] == "Meniscus", "its display name")
    check(entry["DisplayVersion"] == args.version, f"its version {args.version}")
    check(entry["Publisher"] == args.publisher, "its publisher")
    size_kib = os.path.getsize(args.saver) // 1024
    check(isinstance(entry["EstimatedSize"], int) and
          size_kib <= entry["EstimatedSize"] <= size_kib + 1024,
          f"its estimated size {entry['EstimatedSize']} KiB (the saver: {size_kib} KiB)")
    check(entry["UninstallString"] == f'"{UNINSTALLER}"', "its uninstaller")
    check(session.exists(UNINSTALLER), "which is in place")
    check(entry["QuietUninstallString"] == f'"{UNINSTALLER}" /S', "its silent uninstall")
    check(entry["NoModify"] == 1 and entry["NoRepair"] == 1, "no modify or repair")
    check(entry["DisplayIcon"].lower() == SAVER_PATH.lower() + ",0", "the saver's icon")


def left_in(session, folder):
    """The names (lower case) in a folder of the prefix; none when it is gone."""
    path = session.unix(folder)
    return [name.lower() for name in os.listdir(path)] if os.path.isdir(path) else []


def check_removed(session):
    check(not session.exists(SAVER_PATH), "Meniscus.scr is gone")
    check(not session.exists(SAVER_PATH + ".new"), "no new copy is left")
    check(not session.exists(SHORTCUT), "the shortcut is gone")
    check(not session.has(UNINSTALL_KEY) and session.entries() == 0, "the uninstall entry is gone")
    check(not session.exists(UNINSTALLER), "the uninstaller is gone")
    # The per-user step may start after the uninstaller has ended: its program and shortcut,
    # and with them the folder, go at the next restart.
    pending = (session.get(SESSION_MANAGER_KEY, "PendingFileRenameOperations") or "").lower()
    for name in left_in(session, INSTALL_FOLDER):
        check(name in PER_USER_STEP_FILES and (INSTALL_FOLDER + "\\" + name).lower() in pending,
              f"{name} is left only until the next restart")
    # The per-user step runs as the user, started through the shell: it may end after the
    # uninstaller.
    wait_for(lambda: not session.has(PRODUCT_KEY + "\\Setup"), STEP_SECONDS,
             "the setup's own memory stayed")


def set_earlier_saver(session, path):
    session.set(DESKTOP_KEY, "SCRNSAVE.EXE", path)
    session.set(DESKTOP_KEY, "ScreenSaveActive", "1")
    session.set(DESKTOP_KEY, "ScreenSaveTimeOut", "900")


# The cases.

def check_settings_launcher(session):
    """The shortcut's program opens the settings dialog; it and the saver it started end once
    the dialog is closed."""
    if not os.environ.get("DISPLAY"):
        raise Failure("no X display in $DISPLAY")
    # The probe waits for the launcher and every process it starts.
    launcher = session.start(session.args.probe, "run", LAUNCHER)
    click_when_shown(session, f"Meniscus {session.args.version} Settings", "Cancel")
    check(ends_within(launcher, WINDOW_SECONDS), "the settings launcher opened the settings")


def fresh_install(session):
    session.set(DESKTOP_KEY, "ScreenSaveActive", "0")
    session.set(DESKTOP_KEY, "ScreenSaveTimeOut", "900")
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") is None, "no screen saver was chosen")
    check(session.install() == 0, "a silent install succeeds")
    check_installed(session)
    saver = session.get(DESKTOP_KEY, "SCRNSAVE.EXE")
    check(names_installed_saver(saver), f"Meniscus is the screen saver ({saver})")
    check(session.get(DESKTOP_KEY, "ScreenSaveActive") == "1", "the screen saver is on")
    check(session.get(DESKTOP_KEY, "ScreenSaveTimeOut") == "900", "the user's timeout is kept")

    check(session.uninstall() == 0, "a silent uninstall succeeds")
    check_removed(session)
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") is None, "no screen saver is chosen again")
    check(session.get(DESKTOP_KEY, "ScreenSaveActive") == "0", "and the screen saver is off")
    check(session.get(DESKTOP_KEY, "ScreenSaveTimeOut") == "900", "the timeout is still kept")
    check(not session.has(PRODUCT_KEY), "nothing of Meniscus is left in the registry")


def screen_saver_switch(session):
    set_earlier_saver(session, EARLIER_SAVER)
    check(session.install("/SCREENSAVER=maybe") == ERROR_BAD_ARGUMENTS,
          "an unknown /SCREENSAVER= value is refused")
    check(not session.exists(SAVER_PATH) and not session.has(UNINSTALL_KEY),
          "and nothing is installed")
    check(session.install("/SCREENSAVER=no") == 0, "a silent install with /SCREENSAVER=no succeeds")
    check_installed(session)
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") == EARLIER_SAVER,
          "the earlier screen saver stays chosen")
    check(session.get(DESKTOP_KEY, "ScreenSaveActive") == "1", "and stays on")
    check(session.uninstall() == 0, "a silent uninstall succeeds")
    check_removed(session)
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") == EARLIER_SAVER,
          "the uninstaller leaves the earlier screen saver alone")
    check(session.install("/SCREENSAVER=yes") == 0, "a silent install with /SCREENSAVER=yes succeeds")
    check(names_installed_saver(session.get(DESKTOP_KEY, "SCRNSAVE.EXE")),
          "Meniscus is the screen saver")


def reinstall(session):
    set_earlier_saver(session, EARLIER_SAVER)
    check(session.install() == 0, "the first install succeeds")
    session.set(SETTINGS_KEY, A_SETTING, 1)
    check(session.install() == 0, "installing again over it succeeds")
    check_installed(session)
    check(session.get(SETTINGS_KEY, A_SETTING) == 1, "the setting written between is kept")
    check(names_installed_saver(session.get(DESKTOP_KEY, "SCRNSAVE.EXE")),
          "Meniscus is still the screen saver")

    check(session.uninstall() == 0, "a silent uninstall succeeds")
    check_removed(session)
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") == EARLIER_SAVER,
          "the screen saver from before the first install is back")
    check(session.get(DESKTOP_KEY, "ScreenSaveActive") == "1", "and on")
    check(session.get(SETTINGS_KEY, A_SETTING) == 1, "without /REMOVESETTINGS the settings stay")


def remove_settings(session):
    set_earlier_saver(session, EARLIER_SAVER)
    check(session.install() == 0, "a silent install succeeds")
    # The settings are opened from the Start menu; the uninstall below removes what they keep.
    check_settings_launcher(session)
    session.set(SETTINGS_KEY, A_SETTING, 1)
    chosen_later = SYSTEM_FOLDER + "\\mystify.scr"
    session.set(DESKTOP_KEY, "SCRNSAVE.EXE", chosen_later)
    check(session.uninstall("/REMOVESETTINGS") == 0, "a silent uninstall with /REMOVESETTINGS succeeds")
    check_removed(session)
    check(not session.has(SETTINGS_KEY), "the settings key is gone")
    check(not session.has(PRODUCT_KEY), "and so is Meniscus's own key")
    check(session.get(DESKTOP_KEY, "SCRNSAVE.EXE") == chosen_later,
          "a screen saver chosen after the install stays chosen")




def wait_for(condition, seconds, message):
    wait_until(condition, seconds, message, interval=0.3)


def click_when_shown(session, caption, button, seconds=WINDOW_SECONDS):
    wait_for(lambda: session.probe("click", caption, button)[0] == 0, seconds,
             f"no button \"{button}\" in a window \"{caption}\"")


def install_by_hand(session, width, height):
    """Runs the setup program as a user would, keeping the defaults on every page."""
    setup = session.start(session.setup_path())
    caption = f"Meniscus {session.args.version} Setup"
    box = "Use Meniscus as my screen saver"

    def shows_box():
        return session.probe("checkbox", caption, box)[0] == 0

    click_when_shown(session, caption, "Next >")
    wait_for(shows_box, STEP_SECONDS, f"no page with \"{box}\" after the welcome page")
    session.shot("screen-saver-page.png", (0, 0, width, height))
    check(session.probe("checkbox", caption, box)[1] == "1", f"\"{box}\" is checked")
    click_when_shown(session, caption, "Install")
    click_when_shown(session, caption, "Finish")
    if not ends_within(setup, STEP_SECONDS):
        raise Failure("the setup program did not end")
    check(setup.returncode == 0, "the setup program ran through its pages and ended")
    # Wine keeps a window on the screen for a moment after its program ends.
    wait_for(lambda: not shown_windows_of(setup.pid, caption), STEP_SECONDS,
             "the setup program's window stayed")


def uninstall_by_hand(session, remove_settings):
    """Runs the uninstaller as a user would and answers its question about the settings."""
    caption = "Meniscus Uninstall"
    session.start(UNINSTALLER)
    click_when_shown(session, caption, "Uninstall")
    click_when_shown(session, caption, "Yes" if remove_settings else "No")
    click_when_shown(session, caption, "Finish")
    wait_for(lambda: not session.has(UNINSTALL_KEY), STEP_SECONDS, "the uninstaller did not finish")


def start_saver_drawn(session, name, quarters, message):
    """Starts the installed Meniscus.scr full screen and checks (message) that every quarter of
    the screen comes to show a lit surface."""
    saver = session.start(SAVER_PATH, "/s")

    def drawn():
        if not alive(saver):
            raise Failure(f"{message}: Meniscus.scr /s ended with {saver.returncode}")
        # The window of an earlier run may still be on the display for a moment.
        shots = (session.shot(f"{name}-{i}.png", crop) for i, crop in enumerate(quarters))
        return shown_windows_of(saver.pid) and all(shows_lit_surface(shot) for shot in shots)
    check_within(drawn, WINDOW_SECONDS, message, interval=0.3)
    return saver


def on_screen(session):
    if not os.environ.get("DISPLAY"):
        raise Failure("no X display in $DISPLAY")
    width, height = display_size()
    install_by_hand(session, width, height)
    check_installed(session)
    # Set by the per-user step, which may end after the setup program.
    wait_for(lambda: names_installed_saver(session.get(DESKTOP_KEY, "SCRNSAVE.EXE")),
             STEP_SECONDS, "Meniscus did not become the screen saver")
    # An older copy, told apart by bytes after its end, which Windows does not read.
    with open(session.unix(SAVER_PATH), "ab") as older:
        older.write(b"older copy")

    quarters = [(x, y, width // 2, height // 2) for x in (0, width // 2) for y in (0, height // 2)]
    # The key that ends the saver goes to the window under the pointer.
    move_pointer(width // 2, height // 2)
    saver = start_saver_drawn(session, "saver", quarters,
                              "Meniscus.scr /s from the system folder draws a lit surface over "
                              "the screen")

    code = session.install()
    check(code == ERROR_SUCCESS_REBOOT_REQUIRED,
          f"installing over the running copy ends with \"restart required\" (3010, got {code})")
    check(session.exists(SAVER_PATH + ".new"), "the new copy waits beside the running one")
    pending = session.get(SESSION_MANAGER_KEY, "PendingFileRenameOperations") or ""
    check("meniscus.scr.new" in pending.lower(), "and is to replace it at the next restart")
    check(session.entries() == 1, "one uninstall entry names Meniscus")
    check(alive(saver), "the running copy kept running")

    end_saver_by_key(saver, SAVER_END_SECONDS)
    restart(session)
    check_installed(session)

    saver = start_saver_drawn(session, "again", quarters, "the saver starts again")
    check(session.uninstall() == 0, "uninstalling under the running copy succeeds")
    check(not session.has(UNINSTALL_KEY), "the uninstall entry is gone at once")
    pending = session.get(SESSION_MANAGER_KEY, "PendingFileRenameOperations") or ""
    check("system32\\meniscus.scr|" in pending.lower(), "the file goes at the next restart")
    end_saver_by_key(saver, SAVER_END_SECONDS)
    restart(session)
    check_removed(session)

    check(session.install() == 0, "a silent install succeeds")
    session.set(SETTINGS_KEY, A_SETTING, 1)
    uninstall_by_hand(session, remove_settings=True)
    check_removed(session)
    wait_for(lambda: not session.has(SETTINGS_KEY), STEP_SECONDS,
             "answering Yes left the settings")


def restart(session):
    boot = session.start("wineboot", "-r")
    check(ends_within(boot, BOOT_SECONDS) and boot.returncode == 0, "Windows restarts")


CASES = {case.__name__: case for case in (fresh_install, screen_saver_switch, reinstall,
                                          remove_settings, on_screen)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    for name in ("--wine-run", "--setup", "--saver", "--probe", "--version", "--publisher",
                 "--work"):
        parser.add_argument(name, required=True)
    args = parse_arguments(parser, paths=("wine_run", "setup", "saver", "probe", "work"))
    os.makedirs(args.work, exist_ok=True)

    def case():
        with Session(args) as session:
            CASES[args.case](session)
        print("passed", flush=True)
    return exit_code(case)


if __name__ == "__main__":
    sys.exit(main())
