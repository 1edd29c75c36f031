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
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "not a PE file"
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    assert struct.unpack_from("<H", image, optional)[0] == 0x20B, "not a 64-bit program"
    rva, _ = struct.unpack_from("<II", image, optional + 112 + IMPORT_DIRECTORY * 8)
    headers = [struct.unpack_from("<IIII", image, optional + optional_size + 40 * k + 8) for k in range(sections)]

    def offset(address):
        for virtual_size, start, raw_size, raw in headers:
            if start <= address < start + max(virtual_size, raw_size):
                return raw + address - start
        raise AssertionError("no section holds address %#x" % address)

    names = []
    if rva == 0:
        return names
    at = offset(rva)
    while True:
        descriptor = struct.unpack_from("<IIIII", image, at)
        if descriptor == (0, 0, 0, 0, 0):
            return names
        name_at = offset(descriptor[3])
        names.append(image[name_at:image.index(b"\0", name_at)].decode("ascii"))
        at += 20


class ImportTableTest(unittest.TestCase):
    def test_imports_only_known_dlls(self):
        with open(PROGRAM, "rb") as f:
            names = imported_dlls(f.read())
        self.assertIn("kernel32.dll", [n.lower() for n in names])
        self.assertEqual([n for n in names if n.lower() not in KNOWN_DLLS], [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
