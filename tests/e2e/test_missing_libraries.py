"""The portable program on a system that lacks some of the libraries it loads
when first called (the X11 extension libraries, HarfBuzz): it starts, draws its
text, and works; a missing library that costs it something it uses is named on
standard error with what it costs. The libraries are hidden from the launcher
alone, in a mount namespace of its own where they are whited out of the
system's library folder."""

import os
import shutil
import subprocess

import harness
from harness import CAPTION_BOX, EXIT_POINT, YELLOW, label_point

# What each library costs when it is missing, as standard error says; None for
# nothing the launcher uses.
COSTS = {
    "libXcursor.so.1": None,
    "libXi.so.6": None,
    "libXfixes.so.3": None,
    "libXss.so.1": None,
    "libXrandr.so.2": "the window is centred on the whole X screen",
    "libharfbuzz.so.0": "text is laid out without shaping",
}

CASES = [
    ["libXss.so.1"],
    ["libharfbuzz.so.0"],
    ["libXss.so.1", "libharfbuzz.so.0"],
    sorted(COSTS),
]

# Run by sh in the launcher's own mount namespace: $1 a scratch folder, $2 the
# library folder, $3 the launcher, then the files to hide.
HIDE = r"""
set -e
scratch=$1 folder=$2 launcher=$3
shift 3
mount -t tmpfs scratch "$scratch"
mkdir "$scratch/upper" "$scratch/work"
for name in "$@"; do mknod "$scratch/upper/$name" c 0 0; done
mount -t overlay hidden -o "lowerdir=$folder,upperdir=$scratch/upper,workdir=$scratch/work" "$folder"
exec "$launcher"
"""


def library_folder(soname):
    """The folder the system's loader finds a library in."""
    for line in subprocess.run(["ldconfig", "-p"], stdout=subprocess.PIPE, text=True, check=True).stdout.splitlines():
        name, _, path = line.strip().partition(" => ")
        if name.split(" ")[0] == soname:
            return os.path.dirname(os.path.realpath(path))
    return None


def files_of(folder, soname):
    """The library's files in the folder: its name and the file it leads to."""
    return sorted({soname, os.path.basename(os.path.realpath(os.path.join(folder, soname)))})


def caption_ink(s):
    points = harness.wait_until(lambda: s.window_shot().points_of(YELLOW, CAPTION_BOX), "the caption drawn")
    xs = [x for x, _ in points]
    return min(xs), max(xs)


class MissingLibrariesTest(harness.TestCase):
    def setUp(self):
        if not harness.Config.portable:
            self.skipTest("the program of every day asks the system for these libraries at start")
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("hiding libraries needs root and unshare")
        self.folder = library_folder("libharfbuzz.so.0")
        if self.folder is None or any(library_folder(name) != self.folder for name in COSTS):
            self.skipTest("the libraries are not all in one folder of the system's")

    def test_it_starts_and_works_without_them(self):
        game = self.game(["Game.exe", "Setup.exe"])
        with harness.Session(game) as s:
            s.start()
            ink_with_all = caption_ink(s)
        for hidden in CASES:
            with self.subTest(hidden=hidden):
                game = self.game(["Game.exe", "Setup.exe"])
                scratch = os.path.join(game.root, "scratch")
                os.mkdir(scratch)
                files = [f for name in hidden for f in files_of(self.folder, name)]
                s = self.session(game, start=False)
                s.command = ["unshare", "--mount", "--propagation", "private", "sh", "-c", HIDE, "sh", scratch,
                             self.folder, harness.Config.launcher] + files
                s.start()
                s.step_routine()  # "Just launch": the window stays for EXIT
                # Laid out plainly, the caption's text still spans about what it does
                # with HarfBuzz.
                ink = caption_ink(s)
                self.assertLessEqual(abs((ink[1] - ink[0]) - (ink_with_all[1] - ink_with_all[0])), 4, ink)
                s.click(label_point(1))
                self.assertRecordedStart(game.wait_for_records(1)[0], game, "Setup.exe")
                s.click(EXIT_POINT)
                self.assertEqual(s.wait_for_exit(), 0)
                lines = s.stderr().splitlines()
                named = [name for name in hidden if COSTS[name] is not None]
                self.assertEqual(len(lines), len(named), lines)
                for name in named:
                    self.assertTrue(any(line.startswith("~OXRProgMan: %s cannot be loaded" % name)
                                        and COSTS[name] in line for line in lines), (name, lines))


if __name__ == "__main__":
    harness.main()
