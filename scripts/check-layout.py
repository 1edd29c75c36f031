#!/usr/bin/env python3
"""Checks that the layout table of docs/developers.md matches the tree.

Every folder the table names exists, every top-level folder of the tree is
named, and every folder under platform/ is named either in the table's first
column or, as `name/`, in the row of the folder it is in (a folder that only
holds named folders needs no row of its own). Prints what differs
and exits 1 if anything does.
"""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
table_file = root / "docs" / "developers.md"

rows = {}
for line in table_file.read_text(encoding="utf-8").splitlines():
    cells = line.split("|")
    if len(cells) < 4 or not cells[1].strip().startswith("`"):
        continue
    for folder in re.findall(r"`([^`]+/)`", cells[1]):
        rows[folder.rstrip("/")] = cells[2]

tracked = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True, check=True).stdout.split()
folders = set()
for path in tracked:
    parts = pathlib.PurePosixPath(path).parts[:-1]
    for depth in range(1, len(parts) + 1):
        folders.add("/".join(parts[:depth]))

problems = []
for folder in sorted(rows):
    if not (root / folder).is_dir():
        problems.append(f"the table names {folder}/, which is not in the tree")
for folder in sorted(folders):
    if folder.startswith(".") or folder in rows or any(row.startswith(folder + "/") for row in rows):
        continue
    parent, _, name = folder.rpartition("/")
    if not parent:
        problems.append(f"{folder}/ is not in the table")
    elif folder.startswith("platform/"):
        if parent in rows and f"`{name}/`" in rows[parent]:
            continue
        if parent == "platform" or parent in rows or parent.rpartition("/")[0] in rows:
            problems.append(f"{folder}/ is neither in the table nor named in its folder's row")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
