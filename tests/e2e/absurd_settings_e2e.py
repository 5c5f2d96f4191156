#!/usr/bin/env python3
"""Meniscus.scr under Wine with absurd values under its settings key.

Anyone can write any value of any type and size under the key. Each run seeds a group of such
values (of the right type, of wrong types, too short, too long, unterminated), runs the full-screen
saver for a few seconds and looks at the screen, then opens the settings dialog, presses Enter
("Accept") and reads back what it wrote. The process must stay up, the frame must show a surface
(neither black nor one flat colour), and every value written must be one a later run can use.

Runs in a saver session (saver_session.py): the Wine prefix and its wineserver, the probe,
screenshots. Every process it starts is stopped by its own id at the end, and so is the prefix.
"""

import argparse
import math
import struct
import sys

from saver_session import (SHOW_SECONDS, Failure, check, end_by_key, parse_saver_arguments,
                           run_in_session, wait_until)
from x_display import grey_mean_and_spread, move_pointer, shown_windows_of, window_geometry, xdotool
from saver_vocabulary import SETTINGS_KEY, dialog_title, value_name
from registry_probe import REG_BINARY, REG_DWORD, REG_SZ

DIALOG_TITLE = dialog_title()

# Value names of the settings key.
RESOLUTION_TEXT = value_name("resolutionText")
MAX_DRIPS = value_name("maxDrips")
COLOR_TWEAK = value_name("colorTweakEnabled")
TEXTURE_MODE = value_name("textureMode")
GRID_COLUMNS = value_name("gridColumns")
GRID_ROWS = value_name("gridRows")
SPEED = value_name("speedScaling")
AMPLITUDES = tuple(value_name(f"rotate{axis}Amplitude") for axis in "XYZ") + (
    value_name("zoomAmplitude"),)
WAVE_HEIGHT = value_name("waveHeight")
SPEED_AGAIN = value_name("speedScalingAgain")
COMPLEXITY = value_name("complexity")
CUSTOM_IMAGE = value_name("customImagePath")
# A run with absurd values must survive this many frames: a second and a half at 60 Hz.
SURVIVED_FRAMES = 90
# The floats a run computes with (111 and 112 are placeholders holding an integer's bytes).
FLOATS = tuple(value_name(setting) for setting in (
    "speedScaling", "rotateXAmplitude", "rotateXTime", "rotateYAmplitude", "rotateYTime",
    "rotateZAmplitude", "rotateZTime", "zoomAmplitude", "zoomTime", "waveHeight", "waveHeightMax",
    "speedScalingAgain", "complexity"))


def real(value):
    return REG_BINARY, struct.pack("<f", value)


def raw_float(hex_bits):
    return REG_BINARY, struct.pack("<I", hex_bits)


def dword(value):
    return REG_DWORD, struct.pack("<i", value)


def text(value, terminated=True):
    data = value.encode("ascii")
    return REG_SZ, data + b"\0" if terminated else data


# Each run seeds several absurd values at once; together they cover every case of the issue.
RUNS = {
    "nan-and-zero": {
        COMPLEXITY: raw_float(0x7FC00000),                 # NaN
        MAX_DRIPS: dword(-5),
        TEXTURE_MODE: dword(9),
        WAVE_HEIGHT: real(0.0),                            # drips of size 0
        RESOLUTION_TEXT: text("0 x 0, 32 bits, 60 Hz"),
    },
    "huge-and-infinite": {
        COMPLEXITY: real(1e9),
        MAX_DRIPS: dword(1000),
        SPEED: raw_float(0x7FC00000),
        SPEED_AGAIN: raw_float(0x7FC00000),
        **{name: raw_float(0x7F800000) for name in AMPLITUDES},  # +inf
        RESOLUTION_TEXT: text("-800 x 600, 32 bits, 60 Hz"),
        TEXTURE_MODE: dword(4),
        CUSTOM_IMAGE: text("C:\\windows"),                 # a directory
    },
    "wrong-types-and-sizes": {
        COMPLEXITY: text("640"),                           # REG_SZ where a float belongs
        MAX_DRIPS: (REG_BINARY, bytes(8 * [0xFF])),        # too long: not loaded
        WAVE_HEIGHT: (REG_BINARY, b"\xff\xff"),            # too short: low bytes only
        SPEED_AGAIN: dword(-1),                            # an integer's bytes: NaN
        COLOR_TWEAK: text("yes"),
        TEXTURE_MODE: dword(4),
        CUSTOM_IMAGE: text("CON"),                         # a device
        RESOLUTION_TEXT: text("A" * 300, terminated=False),
    },
    "zero-grid": {
        COMPLEXITY: real(0.0),
        TEXTURE_MODE: dword(3),
        MAX_DRIPS: dword(15),
        WAVE_HEIGHT: raw_float(0x7F7FFFFF),                # the largest float
    },
}


def seed(session, values):
    for name, (kind, data) in sorted(values.items()):
        session.registry.seed(SETTINGS_KEY, name, kind, data)


def surface_shot(session, name):
    """A screenshot that shows a surface, neither black nor one flat colour, else None."""
    shot = session.shot(f"{name}-saver.png")
    brightness, variation = grey_mean_and_spread(shot)
    return (shot, brightness, variation) if brightness > 0.03 and variation > 0.01 else None


def run_saver(session, name):
    saver = session.saver("/s")
    session.wait_window(saver)
    wait_until(lambda: saver.frames() >= SURVIVED_FRAMES or not saver.running(), SHOW_SECONDS,
               f"{name}: the saver drew fewer than {SURVIVED_FRAMES} frames")
    check(saver.running(), f"{name}: the saver is still running after {SURVIVED_FRAMES} frames")
    _, brightness, variation = wait_until(lambda: surface_shot(session, name), SHOW_SECONDS,
                                          f"{name}: no frame shows a surface")
    print(f"ok: {name}: the frame shows a surface (mean {brightness:.3f}, spread {variation:.3f})",
          flush=True)
    end_by_key(saver)
    print(f"ok: {name}: the saver ends on a key", flush=True)


def accept_dialog(session, name):
    dialog = session.saver("/c")
    shown = wait_until(lambda: shown_windows_of(dialog.pid, DIALOG_TITLE) or not dialog.running(),
                       SHOW_SECONDS, f"{name}: the settings dialog did not open")
    check(dialog.running(), f"{name}: the settings dialog opens")
    # The keys go to the window under the pointer.
    x, y, width, height = window_geometry(shown[0])
    move_pointer(x + width // 2, y + height // 2)
    session.shot(f"{name}-dialog.png")
    check(dialog.running(), f"{name}: the settings dialog stays open while it is shown")
    xdotool("key", "Return")
    check(dialog.ends_within(15), f"{name}: Enter accepts and closes the dialog")


def float_of(values, name):
    kind, data = values.get(name, (None, b""))
    if kind != REG_BINARY or len(data) != 4:
        raise Failure(f"{name} was written as type {kind} with {len(data)} bytes")
    return struct.unpack("<f", data)[0]


def integer_of(values, name):
    kind, data = values.get(name, (None, b""))
    if kind != REG_DWORD or len(data) != 4:
        raise Failure(f"{name} was written as type {kind} with {len(data)} bytes")
    return struct.unpack("<i", data)[0]


def check_written(session, name):
    values = session.registry.dump(SETTINGS_KEY)
    for value in FLOATS:
        number = float_of(values, value)
        check(math.isfinite(number), f"{name}: {value} is written finite ({number:g})")
    complexity = float_of(values, COMPLEXITY)
    check(20 <= complexity <= 640, f"{name}: complexity {complexity:g} is within 20 ... 640")
    check(0.1 <= float_of(values, SPEED) <= 3.0, f"{name}: speed within the slider's range")
    check(0 <= float_of(values, WAVE_HEIGHT) <= 20, f"{name}: wave height within 0 ... 20")
    drips = integer_of(values, MAX_DRIPS)
    check(0 <= drips <= 15, f"{name}: maxDrips {drips} is within 0 ... 15")
    columns, rows = integer_of(values, GRID_COLUMNS), integer_of(values, GRID_ROWS)
    check(2 <= columns <= 640 and 1 <= rows <= 480,
          f"{name}: the grid written is {columns} x {rows}")
    # Any textureMode is harmless (one outside 0 ... 4 draws as White), but it stays an integer.
    integer_of(values, TEXTURE_MODE)
    kind, data = values.get(RESOLUTION_TEXT, (None, b""))
    check(kind == REG_SZ and 0 < len(data) <= 256 and data.endswith(b"\0"),
          f"{name}: the display mode text is written as a terminated text")


def absurd_settings(session):
    for name, values in RUNS.items():
        session.reset_settings()
        seed(session, values)
        run_saver(session, name)
        accept_dialog(session, name)
        check_written(session, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    return run_in_session(parse_saver_arguments(parser), absurd_settings)


if __name__ == "__main__":
    sys.exit(main())
