#!/usr/bin/env python3
"""The system report's Windows line under Wine, in two prefixes.

The report probe carries the program's manifest. In the build's default prefix Wine plays
Windows 7 Service Pack 1; in a fresh prefix of this test's own, set to Windows 10 with
"winecfg /v win10", it plays Windows 10, and both the report and GetVersionExA (told the true
version because the manifest declares Windows 10) must say so.

Every Wine process of the own prefix runs under a wineserver this script starts and stops by its
process id. Exit code 0: passed; 1: failed; 77: skipped (no X display for the report's OpenGL
lines).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
WAIT_SECONDS = 180


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


def environment(prefix):
    return dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")


def run(args, prefix, *command):
    # Output through files: a pipe would stay open in the Wine services a program may start.
    with open(os.path.join(args.work, "wine.log"), "a") as log:
        process = subprocess.Popen([args.wine_run, *command], env=environment(prefix),
                                   stdout=log, stderr=log)
        try:
            return process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure(f"{command[0]} did not end within {WAIT_SECONDS} s")


def report_in(args, prefix, name):
    """The report's lines and GetVersionExA's version as the probe writes them in the prefix."""
    report_path = os.path.join(args.work, name + "_report.txt")
    version_path = os.path.join(args.work, name + "_version.txt")
    for path in (report_path, version_path):
        if os.path.exists(path):
            os.remove(path)
    code = run(args, prefix, args.probe, "Z:" + report_path, "Z:" + version_path)
    check(code == 0, f"the probe wrote its files in the {name} prefix")
    with open(report_path, "rb") as report_file:
        report = report_file.read().decode("latin-1")
    with open(version_path) as version_file:
        version = version_file.read()
    check(report.endswith("\r\n") and report.count("\r\n") == 6 and "\n" not in
          report.replace("\r\n", ""), f"the {name} report has six lines ended by CR LF")
    return report.split("\r\n")[:-1], version


def default_prefix(args):
    lines, version = report_in(args, args.default_prefix, "default")
    check(lines[0] == "Windows:     Windows 7 6.1.7601 Service Pack 1",
          f"the default prefix is named Windows 7 Service Pack 1: {lines[0]!r}")
    check(version == "6.1.7601", f"GetVersionExA agrees: {version}")


def windows_10_prefix(args):
    prefix = os.path.join(args.work, "win10-prefix")
    shutil.rmtree(prefix, ignore_errors=True)
    # The wrapper's lock beside the prefix goes too: a fresh file is one nobody can still hold.
    if os.path.exists(prefix + ".lock"):
        os.remove(prefix + ".lock")
    os.makedirs(prefix)
    server = subprocess.Popen(["wineserver", "-f", "-p"], env=environment(prefix),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The first program run through the wrapper makes the prefix.
        check(run(args, prefix, "winecfg", "/v", "win10") == 0, "the own prefix is set to win10")
        lines, version = report_in(args, prefix, "win10")
    finally:
        # Ending the server alone would leave the prefix's services running without it; "-k"
        # ends every process of this prefix, and then the server itself.
        subprocess.run(["wineserver", "-k"], env=environment(prefix), timeout=WAIT_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            server.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    match = re.fullmatch(r"Windows:     Windows 10 10\.0\.(\d+) ", lines[0])
    check(match is not None and int(match.group(1)) < 22000,
          f"the win10 prefix is named Windows 10: {lines[0]!r}")
    check(version == "10.0." + match.group(1),
          f"GetVersionExA, told by the manifest, agrees: {version}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--default-prefix", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("skipped: no X display in $DISPLAY")
        return SKIPPED
    os.makedirs(args.work, exist_ok=True)
    try:
        default_prefix(args)
        windows_10_prefix(args)
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
