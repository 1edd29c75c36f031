"""Runs the calling test file again under a session bus of its own, with a
runtime directory of its own for the accessibility bus's socket, which would
otherwise be the same for every session of the user: tests running side by
side would take each other's."""

import os
import shutil
import subprocess
import sys
import tempfile


def run_on_own_bus(prefix, needed=("dbus-run-session",)):
    """Returns at once inside that run; otherwise runs it and exits with its
    status, or with 77 (skipped) where a tool in `needed` is missing."""
    if os.environ.get("LAUNCHER_TEST_OWN_BUS") == "1":
        return
    missing = [tool for tool in needed if shutil.which(tool) is None]
    if missing:
        print("skipped: needs " + ", ".join(missing), file=sys.stderr)
        sys.exit(77)
    runtime = tempfile.mkdtemp(prefix=prefix)
    try:
        env = dict(os.environ, LAUNCHER_TEST_OWN_BUS="1", XDG_RUNTIME_DIR=runtime)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        status = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(status)
