"""Writes docs/screenshot.png: the launcher's window on a copy of demo/.

  python3 tests/e2e/make_screenshot.py --launcher build/~OXRProgMan \
      --recorder build/tests/recording_program --source .
"""

import argparse
import glob
import os
import shutil
import sys

import harness


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--output", help="default: <source>/docs/screenshot.png")
    args = parser.parse_args()
    harness.Config.launcher = os.path.abspath(args.launcher)
    harness.Config.recorder = os.path.abspath(args.recorder)
    harness.Config.source = os.path.abspath(args.source)
    output = args.output or os.path.join(harness.Config.source, "docs", "screenshot.png")

    game = harness.GameDir(savedata=False)
    try:
        os.rmdir(game.path)
        shutil.copytree(os.path.join(harness.Config.source, "demo"), game.path, symlinks=True)
        if not glob.glob(os.path.join(game.path, "*.[eE][xX][eE]")):
            for name in ("Game.exe", "Mission Editor.exe", "Setup.exe"):
                game.add_program(name)
        with harness.Session(game) as session:
            session.start()
            shot = session.window_shot()
            if (shot.width, shot.height) != harness.WINDOW_SIZE:
                sys.exit("the window is %dx%d, not %dx%d" % ((shot.width, shot.height) + harness.WINDOW_SIZE))
            os.makedirs(os.path.dirname(output), exist_ok=True)
            shot.save(output)
        print(output)
    finally:
        game.remove()


if __name__ == "__main__":
    main()
