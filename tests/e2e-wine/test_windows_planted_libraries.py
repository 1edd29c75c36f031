"""DLLs dropped into the game's directory under the names of the system DLLs
the Windows program loads: the game's directory is the program's own, which a
plain search looks in first, and none of them may be loaded from there, neither
at start nor when a gamepad is looked for, a picture decoded, a name shaped or a
screen reader answered."""

import os
import shutil
import subprocess

import harness
import wine_harness
from test_windows_screen_reader import read_tree

# Every DLL the program loads at run time.
PLANTED = ["oleacc", "oleaut32", "xinput1_4", "xinput1_3", "xinput9_1_0", "windowscodecs", "ole32", "usp10"]


class WindowsPlantedLibrariesTest(wine_harness.TestCase):
    def test_no_dll_of_the_game_directory_is_loaded(self):
        # A name in a script that is shaped, for Uniscribe to lay out.
        game = self.game(["Alpha.exe", "لعبة.exe"])
        for name in PLANTED:
            shutil.copy(wine_harness.Wine.planted_library, game.file(name + ".dll"))
        # A picture of the player's own, for the imaging component to decode.
        subprocess.run(["convert", "-size", "64x64", "xc:#336699", "PNG24:" + game.file("ProgManBack")], check=True)
        s = self.session(game, start=False)
        # Wine keeps to its own copies of these unless told otherwise; Windows
        # takes the first it finds.
        s.launcher_env["WINEDLLOVERRIDES"] = ",".join(PLANTED) + "=n,b"
        s.start()
        read_tree(s)  # the screen reader's side
        harness.settle(2.5)  # the gamepads are looked for
        self.assertEqual(s.reports(), [])
        s.close()
        self.assertEqual(sorted(name for name in os.listdir(game.path) if name.endswith(".loaded")), [])


if __name__ == "__main__":
    harness.main()
