#!/usr/bin/env python3
"""The setup program's elevation, read from its script: MeniscusSetup.exe and its uninstaller run
elevated (RequestExecutionLevel admin), so no instruction of theirs may write or delete a value
of HKEY_CURRENT_USER or change the user's screen saver: elevated with an administrator's
password for a standard user, they run as the administrator, and the current user's hive is the
administrator's. The per-user steps are started through the shell (explorer.exe), which runs them
as the signed-in user.

  elevation_test.py SCRIPT
Exit code 0 when the rules hold; 1, naming each offending line, when not.
"""

import re
import sys

USER_HIVE = r"(HKCU|HKEY_CURRENT_USER|SHCTX|SHELL_CONTEXT)"
# Instructions that write or delete registry values, and the call that changes the user's
# screen saver.
WRITES_USER_VALUES = re.compile(
    r"^\s*(WriteReg\w*|DeleteReg\w*)\s+(/\S+\s+)*" + USER_HIVE + r"\b", re.IGNORECASE)
CHANGES_SCREEN_SAVER = re.compile(r"SystemParametersInfo|SPI_SETSCREENSAVE", re.IGNORECASE)
THROUGH_THE_SHELL = re.compile(r"""^\s*Exec\s+'"\$WINDIR\\explorer\.exe"\s""", re.IGNORECASE)
PER_USER_SWITCH = re.compile(r"/use\b|/restore\b", re.IGNORECASE)


def instructions(path):
    """(line number, text) of each line of the script that is not a comment."""
    with open(path, encoding="utf-8") as script:
        for number, line in enumerate(script, 1):
            text = line.strip()
            if text and not text.startswith((";", "#")):
                yield number, text


def main():
    lines = list(instructions(sys.argv[1]))
    failures = []
    if not any(re.match(r"RequestExecutionLevel\s+admin\b", text, re.I) for _, text in lines):
        failures.append("the script no longer asks for elevation: revisit this test")
    for number, text in lines:
        if WRITES_USER_VALUES.search(text):
            failures.append(f"line {number} writes a value of the current user: {text}")
        if CHANGES_SCREEN_SAVER.search(text):
            failures.append(f"line {number} changes the user's screen saver: {text}")
    if not any(THROUGH_THE_SHELL.search(text) for _, text in lines):
        failures.append("no per-user step is started through explorer.exe")
    for number, text in lines:
        # A per-user switch appears only as the arguments of a step started through the shell.
        if PER_USER_SWITCH.search(text) and "StartPerUserStep" not in text:
            failures.append(f"line {number} runs a per-user switch elevated: {text}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("ok: the elevated script writes no value of the current user and starts the "
              "per-user steps through the shell")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
