"""The words the whole-program tests of the Windows saver share, each written once: where the saver
keeps its settings (the key under HKEY_CURRENT_USER and the "000_NNN" name of each value), the
title of its settings dialog, what counts as a lit surface on the screen, and ending a full-screen
saver with a key.

Scripts import it from the folder beside their own, as wine_session; shell scripts ask it for a
word on the command line:
    saver_vocabulary.py key                 the settings key, "HKCU\\Software\\...\\Screen Saver"
    saver_vocabulary.py value complexity    the name of a setting's value, "000_124"
    saver_vocabulary.py dialog-title        the settings dialog's title, "Meniscus 2.1 Settings"
"""

import glob
import os
import re
import sys

from wine_session import Failure, ends_within
from x_display import grey_mean_and_spread, xdotool

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
LITERALS = os.path.join(ROOT, "resources", "literals", "*.txt")
PROGRAM_VERSION_HEADER = os.path.join(ROOT, "src", "common", "program_version.h")

# Each setting's index in its value name ValueName(0, index) (common/settings_store.h): the
# framework's settings, the values read and written one at a time, and the effect's settings.
SETTING_INDICES = {
    "spareSetting0": 0, "showFrameRate": 1, "stopWhenMonitorOff": 2, "spareSetting3": 3,
    "disableAutoUpdate": 4, "spareSetting5": 5, "resolutionText": 6, "multiMonitorMode": 7,
    "limitFrameRate": 8,
    "latestVersion": 75, "promptedVersion": 76, "dialogOpenCount": 77, "updateChecked": 78,
    "runCount": 80, "totalRunSeconds": 81,
    "movementEnabled": 100, "maxDrips": 101, "colorTweakEnabled": 102, "spareEffect3": 103,
    "minColor": 104, "maxColor": 105, "spareEffect6": 106, "textureMode": 107, "gridColumns": 108,
    "gridRows": 109, "speedScaling": 110, "rotateXAmplitude": 113, "rotateXTime": 114,
    "rotateYAmplitude": 115, "rotateYTime": 116, "rotateZAmplitude": 117, "rotateZTime": 118,
    "zoomAmplitude": 119, "zoomTime": 120, "waveHeight": 121, "waveHeightMax": 122,
    "speedScalingAgain": 123, "complexity": 124, "customImagePath": 125,
    "smoothReflections": 126,
}

# A lit surface on the screen: not one flat colour (the spread of its grey levels, 0 to 1). A dark
# screen is one colour too; a part of a surface seen across several monitors may be dark on the
# whole (a mean of 0.05 at the edge of three) and is still a surface.
LIT_SPREAD = 0.02


def _literal(name):
    """The text of an encoded literal of the program, from its tables of literals."""
    for path in sorted(glob.glob(LITERALS)):
        with open(path, encoding="utf-8") as table:
            for line in table:
                found = re.match(rf'\s*{name}\s*=\s*"(.*)"\s*$', line)
                if found:
                    return found.group(1).encode("latin-1").decode("unicode_escape")
    raise KeyError(name)


def _program_version():
    """The program's version, as its own header gives it."""
    with open(PROGRAM_VERSION_HEADER, encoding="utf-8") as header:
        found = re.search(r"ProgramVersion\s*=\s*([0-9.]+)f", header.read())
    return float(found.group(1))


# The settings key below HKEY_CURRENT_USER, and the same as the probes name it.
SETTINGS_PATH = _literal("SettingsKey")
SETTINGS_KEY = "HKCU\\" + SETTINGS_PATH


def value_name(setting):
    """The name of the setting's value under the settings key: "000_124" for complexity."""
    return f"000_{SETTING_INDICES[setting]:03d}"


def dialog_title():
    """The settings dialog's caption: "Meniscus 2.1 Settings"."""
    return _literal("TitleTemplate") % (_literal("ProgramName"), _program_version())


def shows_lit_surface(path):
    """True when the screenshot at path shows a lit surface."""
    return grey_mean_and_spread(path)[1] > LIT_SPREAD


def end_saver_by_key(saver, seconds):
    """Presses the space bar, which ends a full-screen saver, and waits for the process to end;
    raises Failure when it still runs after seconds. The key goes to the window under the
    pointer."""
    xdotool("key", "space")
    if not ends_within(saver, seconds):
        raise Failure("the saver did not end on a key")


def main(arguments):
    words = {
        "key": lambda: SETTINGS_KEY,
        "value": lambda setting: value_name(setting),
        "dialog-title": dialog_title,
    }
    if not arguments or arguments[0] not in words:
        sys.exit(__doc__)
    print(words[arguments[0]](*arguments[1:]))


if __name__ == "__main__":
    main(sys.argv[1:])
