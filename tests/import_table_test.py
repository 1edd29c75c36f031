"""The Windows program file imports only DLLs that the system always takes
from its own folder (its known DLLs): for any other import the loader searches
the program's own folder first, and the program's folder is the game's
directory, where anybody may have put a DLL of that name. DLLs it needs beyond
these are loaded at run time from the system folder (system_library.h).

  import_table_test.py PROGRAM.exe

Reads the import directory straight from the file, as the system's loader does.
"""

import struct
import sys
import unittest

from pe_file import PeFile

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, with ntdll,
# which is always the system's.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll",
    "nsi.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}

IMPORT_DIRECTORY = 1


def imported_dlls(image):
    pe = PeFile(image)
    rva, _ = pe.directory(IMPORT_DIRECTORY)
    names = []
    at = pe.offset(rva) if rva != 0 else None
    while at is not None:
        descriptor = struct.unpack_from("<IIIII", image, at)
        if descriptor == (0, 0, 0, 0, 0):
            break
        name_at = pe.offset(descriptor[3])
        names.append(image[name_at:image.index(b"\0", name_at)].decode("ascii"))
        at += 20
    return names


class ImportTableTest(unittest.TestCase):
    def test_imports_only_known_dlls(self):
        with open(PROGRAM, "rb") as f:
            names = imported_dlls(f.read())
        self.assertIn("kernel32.dll", [n.lower() for n in names])
        self.assertEqual([n for n in names if n.lower() not in KNOWN_DLLS], [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
