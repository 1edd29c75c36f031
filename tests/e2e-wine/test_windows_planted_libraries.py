"""DLLs dropped into the game's directory under the names of system DLLs: the
game's directory is the program's own folder, where the default search looks
first, and none of them may be loaded from there, neither by the program
itself nor by the system's DLLs it uses, whether at start-up (the window, the
gamepads, a picture of the player's own, a name to shape), for a report or for
a screen reader.

Each planted copy (tests/support/planted_library_win32.cpp) leaves a mark
beside itself once its code runs; one loaded only for its resources is seen
among the files the process maps. Wine keeps to its own DLLs unless told otherwise, so
it is told to prefer the ones on disk for these names, as Windows does for any
DLL that is not among its known DLLs."""

import os
import shutil
import subprocess

import harness
import wine_harness
from harness import label_point
from test_windows_screen_reader import mapped_files, read_tree

PICTURE_COLOUR = (0x33, 0x66, 0x99)

PLANTED = [
    # Loaded by the program itself at run time.
    "oleacc", "oleaut32", "ole32", "windowscodecs", "xinput1_4", "xinput1_3", "xinput9_1_0",
    # Loaded by the system's DLLs on the way to a window, a report, a picture
    # or a screen reader, as Wine's loader shows them (WINEDEBUG=+loaddll).
    "uxtheme", "msimg32", "comctl32", "propsys", "shcore", "shlwapi", "rpcrt4", "combase", "hid", "setupapi",
    # Loaded by Windows' own copies of those on the same ways.
    "dwmapi", "winmm", "cryptbase", "dbghelp", "oleaccrc", "uiautomationcore", "msctf", "textinputframework",
    "coremessaging", "kernel.appcore", "windows.storage", "profapi", "bcryptprimitives", "cryptsp", "sspicli",
    "wtsapi32", "ntmarta", "dxgi", "d3d11", "dcomp", "lpk", "gdi32full", "msvcp_win", "cfgmgr32", "devobj",
    "powrprof", "umpdc", "userenv", "apphelp",
    # Text shaping: Uniscribe and DirectWrite.
    "usp10", "dwrite",
]
# Left out: the DLLs that the program file's own imports import, loaded before
# its first instruction runs. Windows takes those from its known DLLs; Wine
# takes sechost, version and imm32 from the program's folder when told to
# prefer DLLs on disk, which no program can prevent.


def mapped_from(s, directory):
    """The files of a directory mapped into the launcher's process."""
    with open("/proc/%d/maps" % s.launcher.pid) as maps:
        paths = {line.split(None, 5)[5].strip() for line in maps if len(line.split()) > 5}
    return sorted(os.path.basename(path) for path in paths if os.path.dirname(path) == directory)


class WindowsPlantedLibrariesTest(wine_harness.TestCase):
    def test_no_dll_of_the_game_directory_is_loaded(self):
        # A name in a script that is shaped, for Uniscribe to lay out.
        game = self.game(["Game.exe", "لعبة.exe"])
        game.add_file("Broken.exe", b"no program at all\r\n")  # comes first, and is reported
        for name in PLANTED:
            shutil.copy(wine_harness.Wine.planted_library, game.file(name + ".dll"))
        # A picture of the player's own, for the imaging component to decode.
        subprocess.run(["convert", "-size", "64x64", "xc:#336699", "PNG24:" + game.file("ProgManBack")], check=True)
        s = self.session(game, start=False)
        s.launcher_env["WINEDLLOVERRIDES"] = ",".join(PLANTED) + "=n,b"

        def assertNoneLoaded(when):
            self.assertEqual(sorted(name for name in os.listdir(game.path) if name.endswith(".loaded")), [], when)
            if s.running():
                self.assertEqual(mapped_from(s, os.path.realpath(game.path)), [wine_harness.OWN_NAME], when)

        s.start()
        self.assertEqual(s.window_shot().pixel(30, 30), PICTURE_COLOUR, "the picture is shown")
        harness.wait_until(lambda: "xinput1_4.dll" in mapped_files(s), "the gamepads to be looked for")
        assertNoneLoaded("at start-up")

        self.assertTrue(read_tree(s)["children"], "the screen reader finds the labels")
        assertNoneLoaded("for a screen reader")

        s.click(label_point(0))
        report = s.wait_for_report()
        # The box's common controls, and the DLL they load late, whichever copy.
        harness.wait_until(lambda: {"comctl32.dll", "msimg32.dll"} <= mapped_files(s), "the report's DLLs")
        assertNoneLoaded("for a report")
        s.dismiss_report(report)
        self.assertEqual(s.reports(), [])
        s.close()
        assertNoneLoaded("by the end")


if __name__ == "__main__":
    harness.main()
