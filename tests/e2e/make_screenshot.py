"""Writes docs/screenshot.png: the launcher's window on a copy of demo/; with
--scale 2, docs/screenshot-scale-2.png: the same on a desktop of twice the
density (Xft.dpi 192).

  python3 tests/e2e/make_screenshot.py --launcher build/~OXRProgMan \
      --recorder build/tests/recording_program --source . [--scale 2]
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
    parser.add_argument("--scale", type=int, default=1, help="the desktop's scale factor: 1 to 4")
    parser.add_argument("--output", help="default: <source>/docs/screenshot.png, or screenshot-scale-N.png")
    args = parser.parse_args()
    harness.Config.launcher = os.path.abspath(args.launcher)
    harness.Config.recorder = os.path.abspath(args.recorder)
    harness.Config.source = os.path.abspath(args.source)
    default = "screenshot.png" if args.scale == 1 else "screenshot-scale-%d.png" % args.scale
    output = args.output or os.path.join(harness.Config.source, "docs", default)
    size = tuple(args.scale * v for v in harness.WINDOW_SIZE)
    screen = tuple(max(s, w + 100) for s, w in zip(harness.SCREEN, size))

    game = harness.GameDir(savedata=False)
    try:
        os.rmdir(game.path)
        shutil.copytree(os.path.join(harness.Config.source, "demo"), game.path, symlinks=True)
        if not glob.glob(os.path.join(game.path, "*.[eE][xX][eE]")):
            for name in ("Game.exe", "Mission Editor.exe", "Setup.exe"):
                game.add_program(name)
        resources = "Xft.dpi: %d" % (96 * args.scale) if args.scale != 1 else None
        with harness.Session(game, screen=screen, resources=resources) as session:
            session.start()
            shot = session.window_shot()
            if (shot.width, shot.height) != size:
                sys.exit("the window is %dx%d, not %dx%d" % ((shot.width, shot.height) + size))
            os.makedirs(os.path.dirname(output), exist_ok=True)
            shot.save(output)
        print(output)
    finally:
        game.remove()


if __name__ == "__main__":
    main()
