#!/usr/bin/env python3
"""The system report's Windows line under Wine, in two prefixes.

The report probe carries the program's manifest. In the build's default prefix Wine plays
Windows 7 Service Pack 1; in a fresh prefix of this test's own, set to Windows 10 with
"winecfg /v win10", it plays Windows 10, and both the report and GetVersionExA (told the true
version because the manifest declares Windows 10) must say so.

The own prefix runs under a wineserver this script starts and, with every process of the prefix,
ends at the end. Exit code 0: passed; 1: failed; 77: skipped (no X display for the report's
OpenGL lines).
"""

import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from wine_session import WinePrefix, WineRunner, check, exit_code, parse_arguments  # noqa: E402

SKIPPED = 77
# Making a prefix takes a minute or two on a busy machine.
PROGRAM_SECONDS = 180


def report_in(args, wine, name):
    """The report's lines and GetVersionExA's version as the probe writes them in the prefix."""
    report_path = os.path.join(args.work, name + "_report.txt")
    version_path = os.path.join(args.work, name + "_version.txt")
    for path in (report_path, version_path):
        if os.path.exists(path):
            os.remove(path)
    code, _ = wine.run(args.probe, "Z:" + report_path, "Z:" + version_path,
                       seconds=PROGRAM_SECONDS, log=os.path.join(args.work, name + "_probe.log"))
    check(code == 0, f"the probe wrote its files in the {name} prefix")
    with open(report_path, "rb") as report_file:
        report = report_file.read().decode("latin-1")
    with open(version_path) as version_file:
        version = version_file.read()
    check(report.endswith("\r\n") and report.count("\r\n") == 6 and "\n" not in
          report.replace("\r\n", ""), f"the {name} report has six lines ended by CR LF")
    return report.split("\r\n")[:-1], version


def default_prefix(args):
    # The build's prefix is served by the wineserver of the test run.
    with WineRunner(args.wine_run, args.default_prefix) as wine:
        lines, version = report_in(args, wine, "default")
    check(lines[0] == "Windows:     Windows 7 6.1.7601 Service Pack 1",
          f"the default prefix is named Windows 7 Service Pack 1: {lines[0]!r}")
    check(version == "6.1.7601", f"GetVersionExA agrees: {version}")


def windows_10_prefix(args):
    path = os.path.join(args.work, "win10-prefix")
    shutil.rmtree(path, ignore_errors=True)
    # The wrapper's lock beside the prefix goes too: a fresh file is one nobody can still hold.
    if os.path.exists(path + ".lock"):
        os.remove(path + ".lock")
    with WinePrefix(args.wine_run, path) as prefix:
        # The first program run through the wrapper makes the prefix.
        code, _ = prefix.run("winecfg", "/v", "win10", seconds=PROGRAM_SECONDS,
                             log=os.path.join(args.work, "winecfg.log"))
        check(code == 0, "the own prefix is set to win10")
        lines, version = report_in(args, prefix, "win10")
    match = re.fullmatch(r"Windows:     Windows 10 10\.0\.(\d+) ", lines[0])
    check(match is not None and int(match.group(1)) < 22000,
          f"the win10 prefix is named Windows 10: {lines[0]!r}")
    check(version == "10.0." + match.group(1),
          f"GetVersionExA, told by the manifest, agrees: {version}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--wine-run", "--probe", "--default-prefix", "--work"):
        parser.add_argument(name, required=True)
    args = parse_arguments(parser, paths=("wine_run", "probe", "default_prefix", "work"))
    if not os.environ.get("DISPLAY"):
        print("skipped: no X display in $DISPLAY")
        return SKIPPED
    os.makedirs(args.work, exist_ok=True)

    def both_prefixes():
        default_prefix(args)
        windows_10_prefix(args)
    return exit_code(both_prefixes)


if __name__ == "__main__":
    sys.exit(main())
