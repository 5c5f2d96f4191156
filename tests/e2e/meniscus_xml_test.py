#!/usr/bin/env python3
"""meniscus.xml, the settings description XScreenSaver's settings program reads, parsed and held
to the program: every control's command-line text is one the program takes, every range end is
taken and a step beyond it said and replaced by the default, every default is the one the program
states, and the file keeps the stock hacks' conventions.

Usage: meniscus_xml_test.py MENISCUS_XML MENISCUS_PROGRAM
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

CONTROLS = {"boolean", "number", "select", "option", "string", "file", "command"}
GROUPS = {"hgroup", "vgroup"}


def run(program, words):
    """The program's exit status and output for the words, with --help so that nothing opens."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    done = subprocess.run([program] + words + ["--help"], capture_output=True, text=True,
                          env=env, timeout=30)
    return done.returncode, done.stdout + done.stderr


def fill(arg, value):
    return arg.replace("%", value, 1).split()


def number_text(value):
    return ("%.6f" % value).rstrip("0").rstrip(".")


def main():
    xml_path, program = sys.argv[1], sys.argv[2]
    failures = []

    def check(condition, text):
        if not condition:
            failures.append(text)

    root = ElementTree.parse(xml_path).getroot()
    check(root.tag == "screensaver", "the root element is <screensaver>")
    check(root.get("name") == "meniscus", "the hack is named meniscus")
    check(root.get("_label"), "the hack has a label")
    commands = [e.get("arg") for e in root.iter("command")]
    check(commands == ["--root"], "the one fixed argument is --root, not %r" % commands)
    description = root.find("_description")
    text = description.text if description is not None else ""
    check(re.search(r"^Written by [^;\n]+; \d{4}\.$", text, re.MULTILINE),
          "the description ends in a \"Written by ...; YEAR.\" line")
    for word in ("Windows", "update", "password", "registry"):
        check(word not in text, "the description speaks of Linux alone, not of %s" % word)

    for element in root.iter():
        if element.tag not in CONTROLS | GROUPS | {"screensaver", "_description"}:
            failures.append("unknown element <%s>" % element.tag)

    status, usage = run(program, [])
    check(status == 0, "--help works (%d)" % status)
    usage = " ".join(usage.split())

    ids = [e.get("id") for e in root.iter() if e.get("id")]
    check(len(ids) == len(set(ids)), "ids are unique")

    numbers = list(root.iter("number"))
    check(len(numbers) >= 13, "a control for every number setting")
    for number in numbers:
        name, arg = number.get("id"), number.get("arg")
        # A decimal point would be read by the locale's rules: "0.8" is 0 under de_DE.UTF-8.
        for key in ("low", "high", "default"):
            check(re.fullmatch(r"-?\d+", number.get(key)),
                  "%s: %s %r is a whole number" % (name, key, number.get(key)))
        low, high, default = (float(number.get(k)) for k in ("low", "high", "default"))
        check(low <= default <= high, "%s: the default lies in the range" % name)
        for value in (low, high, default):
            status, output = run(program, fill(arg, number_text(value)))
            check(status == 0, "%s: %s is taken: %s" % (name, number_text(value), output.strip()))
        option = arg.split()[0].lstrip("-")
        # The slider offers the usual tenth of a second; the program takes waits up to ten seconds.
        beyond = (low - 1,) if option == "delay" else (low - 1, high + 1)
        for value in beyond:
            status, output = run(program, fill(arg, number_text(value)))
            check(status == 0 and "using the default" in output,
                  "%s: %s is said and replaced by the default: %s" % (name, number_text(value),
                                                                     output[:200]))
        if option == "delay":
            check(re.search(r"-delay N .*\(default %d\)" % default, usage),
                  "delay: the default is %d" % default)
            continue
        line = re.search(r"--%s N .*?, (\S+) to (\S+) \(default (\S+)\)" % re.escape(option),
                         usage)
        check(line is not None, "%s: --help lists it with its range" % name)
        if line:
            shown = [float(v) for v in line.groups()]
            check(shown == [low, high, default],
                  "%s: range and default %s agree with --help's %s" % (name, [low, high, default],
                                                                     shown))

    for boolean in root.iter("boolean"):
        for key in ("arg-set", "arg-unset"):
            if boolean.get(key):
                status, output = run(program, boolean.get(key).split())
                check(status == 0, "%s: %s is taken: %s" % (boolean.get("id"), boolean.get(key),
                                                            output.strip()))

    for select in root.iter("select"):
        options = list(select.iter("option"))
        check(sum(1 for o in options if not o.get("arg-set")) == 1,
              "%s: exactly one option, the default, adds nothing" % select.get("id"))
        for option in options:
            if option.get("arg-set"):
                status, _ = run(program, option.get("arg-set").split())
                check(status == 0, "%s: %s is taken" % (select.get("id"), option.get("arg-set")))

    for boolean in root.iter("boolean"):
        if boolean.get("id") == "showfps":
            check(boolean.get("arg-set") == "--fps", "showfps sets --fps")

    for element in list(root.iter("file")) + list(root.iter("string")):
        sample = "/tmp/lake.jpg" if element.tag == "file" else "#102030"
        status, output = run(program, fill(element.get("arg"), sample))
        check(status == 0, "%s: %s is taken: %s" % (element.get("id"), sample, output.strip()))

    for failure in failures:
        print("FAILED:", failure)
    print("%d checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
