#!/usr/bin/env python3
"""The include-graph check (scripts/check-includes.py) on small trees, each
with one violation planted: it fails naming it, and passes the tree without."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "check-includes.py"

# A tree that keeps every rule: the runtime reaches the standard library and
# itself, each desktop its libraries, its system's statements and the runtime,
# the headless backend the runtime.
CLEAN = {
    "platform/runtime/form.h": '#include <string>\n#include "platform/runtime/label.h"\n',
    "platform/runtime/label.h": "#include <vector>\n",
    "platform/runtime/form.cpp": '#include "platform/runtime/form.h"\n#include <cstdint>\n',
    "platform/system/posix/child_ends.h": "#include <sys/types.h>\n",
    "platform/system/windows/utf16.h": "#include <string>\n",
    "platform/desktop/linux/desktop_backend.cpp": '#include <SDL.h>\n#include "platform/system/posix/child_ends.h"\n'
                                                  '#include "platform/runtime/form.h"\n',
    "platform/desktop/windows/win32_backend.cpp": '#include <windows.h>\n#include "platform/system/windows/utf16.h"\n',
    "platform/headless/headless_backend.cpp": '#include "platform/runtime/form.h"\n',
    "tests/support/fixture.h": '#include "platform/desktop/linux/desktop_backend.h"\n',
    "platform/desktop/linux/desktop_backend.h": "#include <SDL.h>\n",
}

# Each planted violation: the file it goes in, the line, and what the check must say.
PLANTED = [
    ("platform/runtime/form.cpp", "#include <SDL.h>", "the runtime includes <SDL.h>"),
    ("platform/runtime/form.cpp", "#include <unistd.h>", "the runtime includes <unistd.h>"),
    ("platform/runtime/label.h", "#include <windows.h>", "the runtime includes <windows.h>"),
    ("platform/runtime/form.cpp", "#include <sys/wait.h>", "the runtime includes <sys/wait.h>"),
    ("platform/runtime/form.cpp", '#include "platform/desktop/linux/desktop_backend.h"', "which is not the runtime's"),
    ("platform/runtime/form.cpp", '#include "platform/system/posix/child_ends.h"', "which is not the runtime's"),
    ("platform/runtime/form.cpp", '#include "platform/headless/headless_backend.h"', "which is not the runtime's"),
    ("platform/runtime/form.cpp", '#include "platform/portable/loaded_library.h"', "which is not the runtime's"),
    ("platform/desktop/linux/desktop_backend.cpp", '#include "platform/desktop/windows/win32_backend.h"',
     "from platform/desktop/windows/"),
    ("platform/desktop/linux/desktop_backend.cpp", '#include "platform/system/windows/utf16.h"',
     "from platform/system/windows/"),
    ("platform/desktop/windows/win32_backend.cpp", '#include "platform/desktop/linux/desktop_backend.h"',
     "from platform/desktop/linux/"),
    ("platform/headless/headless_backend.cpp", '#include "platform/desktop/linux/desktop_backend.h"',
     "from platform/desktop/"),
    ("platform/runtime/label.h", '#include "platform/runtime/form.h"',
     "include cycle: platform/runtime/form.h -> platform/runtime/label.h -> platform/runtime/form.h"),
]


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)], capture_output=True, text=True)


def make(root, files):
    for relative, text in files.items():
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    # The headers the planted lines name.
    for relative in ("platform/desktop/windows/win32_backend.h", "platform/headless/headless_backend.h",
                     "platform/portable/loaded_library.h"):
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.touch()


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        with tempfile.TemporaryDirectory() as directory:
            make(pathlib.Path(directory), CLEAN)
            result = run(directory)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertEqual(result.stdout, "")

    def test_each_planted_violation_fails_and_is_named(self):
        for relative, line, said in PLANTED:
            with self.subTest(line=line, file=relative), tempfile.TemporaryDirectory() as directory:
                files = dict(CLEAN)
                files[relative] = files.get(relative, "") + line + "\n"
                make(pathlib.Path(directory), files)
                result = run(directory)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(said, result.stdout)


if __name__ == "__main__":
    unittest.main()
