#!/usr/bin/env python3
"""The include check on small trees: each case writes a table and a few files and expects the
check's exact fault lines."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_include_layers  # noqa: E402

TABLE = """\
# layer | library | folders | links
0 | base  | base       |
1 | left  | left       | base
1 | right | right      | base
2 | top   | top middle | left right
"""

# top links right only on Windows.
WINDOWS_TABLE = TABLE.replace("| top middle | left right", "| top middle | left | right")

CASES = [
    ("clean tree", TABLE, {
        "base/a.h": '#include <vector>\n#include "base/b.h"\n',
        "left/l.cpp": '#include "left/l.h"\n#include "base/a.h"\n#include "generated.h"\n',
        "middle/m.cpp": '#include "top/t.h"\n#include "left/l.h"\n#include "right/r.h"\n',
    }, []),
    ("back edge", TABLE, {
        "left/l.cpp": '// l\n#include "left/l.h"\n#include "top/t.h"\n',
    }, ['src/left/l.cpp:3: #include "top/t.h" reaches from left (layer 1) to top (layer 2), '
        'which is not below it']),
    ("same layer", TABLE, {
        "right/r.h": '#pragma once\n  #  include "left/l.h"\n',
    }, ['src/right/r.h:2: #include "left/l.h" reaches from right (layer 1) to left (layer 1), '
        'which is not below it']),
    ("lower but not linked", TABLE, {
        "top/t.cpp": '#include "base/a.h"\n',
    }, ['src/top/t.cpp:1: #include "base/a.h": top does not link base (add it to top\'s links '
        'in the layer table)']),
    ("folder of no library", TABLE, {
        "stray/s.cpp": '#include "top/t.h"\n',
        "loose.cpp": "",
    }, ["src/loose.cpp:1: a source file outside every library's folder",
        "src/stray/s.cpp:1: folder stray is in no row of layers.txt"]),
    ("table links upwards", TABLE.replace("0 | base  | base       |",
                                          "0 | base  | base       | left"), {},
     ["{table}:2: base links left, which no earlier row defines"]),
    ("table links within a layer", TABLE.replace("| right      | base", "| right      | base left"), {},
     ["{table}:4: right (layer 1) links left (layer 1); links go to lower layers only"]),
    ("windows links from windows files only", WINDOWS_TABLE, {
        "top/t_win.cpp": '#include "right/r.h"\n#include "left/l.h"\n',
        "top/t_win.h": '#include "right/r.h"\n',
        "middle/m_win_test.cpp": '#include "right/r.h"\n',
        "top/t.cpp": '#include "left/l.h"\n#include "right/r.h"\n',
        "top/t_x11.cpp": '#include "right/r.h"\n',
    }, ['src/top/t.cpp:2: #include "right/r.h": top links right on Windows only, and this file is '
        'built everywhere (name it _win or leave the include out)',
        'src/top/t_x11.cpp:1: #include "right/r.h": top links right on Windows only, and this file '
        'is built everywhere (name it _win or leave the include out)']),
    ("table links upwards on windows", TABLE.replace("| right      | base", "| right      | base | top"),
     {}, ["{table}:4: right links top, which no earlier row defines"]),
]


class IncludeLayerCheck(unittest.TestCase):
    def test_cases(self):
        for what, table, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as work:
                root = pathlib.Path(work) / "src"
                table_path = root / "layers.txt"
                root.mkdir()
                table_path.write_text(table)
                for name, text in files.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text)
                faults, _ = check_include_layers.find_faults(table_path, root)
                self.assertEqual(faults, [line.format(table=table_path) for line in expected])

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as work:
            root = pathlib.Path(work) / "src"
            (root / "base").mkdir(parents=True)
            (root / "layers.txt").write_text(TABLE)
            (root / "base" / "a.h").write_text('#include "top/t.h"\n')
            self.assertEqual(check_include_layers.main(["", root / "layers.txt", root]), 1)
            (root / "base" / "a.h").write_text('#include "base/b.h"\n')
            self.assertEqual(check_include_layers.main(["", root / "layers.txt", root]), 0)


if __name__ == "__main__":
    unittest.main()
