#!/usr/bin/env python3
"""Checks the include graph of the sources against the tree's layering.

- The runtime (platform/runtime/) includes only its own headers and the C++
  standard library: no backend, no system statements, no portable stand-in,
  and no library or system header (SDL, windows.h, unistd.h and the like; a
  standard C++ header's name has neither a dot nor a slash).
- Neither desktop (platform/desktop/linux/, platform/desktop/windows/)
  includes the other, nor the other system's statements.
- The headless backend (platform/headless/) includes neither desktop.
- No include cycle exists among the project's headers.

Prints each violation and exits 1 if there is any. --root checks another tree
(the check's own test plants violations in one).
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c"}
# Folders of the tree the check reads; build folders and the like are not sources.
SOURCE_FOLDERS = ("platform", "launcher", "window", "cleanup", "tests", "bench", "demo")

# What each part of the tree may not include, by the included file's place.
FORBIDDEN = {
    "platform/desktop/linux": ("platform/desktop/windows", "platform/system/windows"),
    "platform/desktop/windows": ("platform/desktop/linux", "platform/system/posix"),
    "platform/headless": ("platform/desktop",),
}


def sources(root):
    for folder in SOURCE_FOLDERS:
        base = root / folder
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    yield path


def resolve(root, including, name):
    """The project file a quoted include names, or None for one outside the project."""
    for base in (including.parent, root, root / "tests"):
        candidate = (base / name).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate
    return None


def under(relative, folder):
    return relative == folder or relative.startswith(folder + "/")


def check(root):
    root = root.resolve()
    problems = []
    headers = {}  # header -> the project headers it includes
    for path in sources(root):
        relative = path.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        included = []
        for kind, name in INCLUDE.findall(text):
            target = resolve(root, path, name) if kind == '"' else None
            target_relative = target.relative_to(root).as_posix() if target else None
            if under(relative, "platform/runtime"):
                if kind == "<" and ("." in name or "/" in name):
                    problems.append(f"{relative}: the runtime includes <{name}>, a library or system header")
                elif kind == '"' and not (target_relative and under(target_relative, "platform/runtime")):
                    problems.append(f'{relative}: the runtime includes "{name}", which is not the runtime\'s')
            for part, forbidden in FORBIDDEN.items():
                if under(relative, part) and target_relative:
                    for folder in forbidden:
                        if under(target_relative, folder):
                            problems.append(f'{relative}: {part}/ includes "{name}", from {folder}/')
            if target is not None:
                included.append(target)
        if path.suffix in {".h", ".hpp"}:
            headers[path] = [t for t in included if t.suffix in {".h", ".hpp"}]

    # Cycles, each reported once, from the first header of it met.
    state = {}  # header -> "open" while on the path, "done" once every include below it is seen
    path_stack = []
    reported = set()

    def visit(header):
        state[header] = "open"
        path_stack.append(header)
        for target in headers.get(header, []):
            if state.get(target) == "open":
                cycle = path_stack[path_stack.index(target):] + [target]
                key = frozenset(cycle)
                if key not in reported:
                    reported.add(key)
                    names = " -> ".join(h.relative_to(root).as_posix() for h in cycle)
                    problems.append(f"include cycle: {names}")
            elif target not in state:
                visit(target)
        path_stack.pop()
        state[header] = "done"

    sys.setrecursionlimit(10000)
    for header in headers:
        if header not in state:
            visit(header)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    arguments = parser.parse_args()
    problems = check(arguments.root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
