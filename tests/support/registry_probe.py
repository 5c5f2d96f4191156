"""The registry of a Wine prefix as the whole-program tests read and write it: through the
registry commands that saver_probe and setup_probe both carry (registry_commands_win.h), so that
every script reads, writes and seeds values one way. Keys are written "HKCU\\Path" or
"HKLM\\Path".

    registry = RegistryProbe(lambda *arguments: prefix.run(probe, *arguments))
    registry.set(SETTINGS_KEY, value_name("maxDrips"), 5)
"""

from wine_session import Failure

REG_SZ, REG_BINARY, REG_DWORD = 1, 3, 4
# The kinds "set" takes, by the Python type of the value.
KINDS = {int: "dword", float: "float", str: "sz"}


class RegistryProbe:
    """The registry commands of a probe, given a function that runs the probe with arguments and
    returns its exit code and what it printed."""

    def __init__(self, run_probe):
        self.run_probe = run_probe

    def get(self, key, name):
        """The value: an int (a dword), a float (four binary bytes), else its text (the strings of
        a multi-string each ended by "|"); None when it is absent."""
        code, text = self.run_probe("get", key, name)
        if code != 0:
            return None
        kind, _, value = text.partition(" ")
        if kind == "dword":
            return int(value)
        if kind == "float":
            return float(value)
        return value

    def set(self, key, name, value, kind=None):
        """Writes value ("dword", "float" or "sz"; by default by its type), making the key when
        needed."""
        kind = kind or KINDS[type(value)]
        if self.run_probe("set", key, name, kind, value)[0] != 0:
            raise Failure(f"could not write {key}\\{name}")

    def seed(self, key, name, kind, data):
        """Writes the bytes data as a value of type kind (a number) as they are: a text need not
        end in a null, a number need not have four bytes."""
        if self.run_probe("seed", key, name, kind, data.hex())[0] != 0:
            raise Failure(f"could not seed {key}\\{name}")

    def dump(self, key):
        """Every value of key as {name: (type, bytes)}."""
        code, text = self.run_probe("dump", key)
        if code != 0:
            raise Failure(f"could not read {key}")
        values = {}
        for line in text.splitlines():
            kind, data, name = line.split(" ", 2)
            values[name] = (int(kind), bytes.fromhex(data))
        return values

    def remove(self, key):
        """Deletes key and everything below it; a key that is absent already is no failure."""
        if self.run_probe("remove", key)[0] != 0:
            raise Failure(f"could not remove {key}")

    def has(self, key):
        return self.run_probe("has", key)[0] == 0

    def count(self, key, name, text):
        """How many subkeys of key hold text in their value name."""
        code, found = self.run_probe("count", key, name, text)
        return int(found) if code == 0 else 0

