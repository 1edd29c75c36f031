"""The Windows program file carries the version resource that the system shows
in the file's properties: product name, description and version.

  version_resource_test.py PROGRAM.exe VERSION

Reads the resource straight from the file (PE resource directory, then the
VS_VERSIONINFO block), as the system's file properties do.
"""

import struct
import sys
import unittest

from pe_file import PeFile

RT_VERSION = 16


def version_block(image):
    block = PeFile(image).resource(RT_VERSION)
    assert block is not None, "no version resource"
    return block


def parse_block(block, offset=0):
    """One VS_VERSIONINFO-style block: (key, value bytes, text flag, children)."""
    length, value_length, text = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if text else value_length
    value = block[at:at + value_size]
    at = (at + value_size + 3) & ~3
    children = []
    while at < end:
        child = parse_block(block, at)
        children.append(child)
        at = (at + struct.unpack_from("<H", block, at)[0] + 3) & ~3
    return key, value, text, children


class VersionResource(unittest.TestCase):
    program = None
    version = None

    def setUp(self):
        with open(self.program, "rb") as f:
            self.root = parse_block(version_block(f.read()))

    def test_fixed_version_is_the_build_version(self):
        key, value, _, _ = self.root
        self.assertEqual(key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
        self.assertEqual(signature, 0xFEEF04BD)
        parts = [int(p) for p in self.version.split(".")] + [0]
        expected = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
        self.assertEqual((file_ms, file_ls), expected)
        self.assertEqual((product_ms, product_ls), expected)

    def test_strings_name_the_product_and_its_version(self):
        file_info = {child[0]: child for child in self.root[3]}
        self.assertIn("StringFileInfo", file_info)
        self.assertIn("VarFileInfo", file_info)
        tables = file_info["StringFileInfo"][3]
        self.assertEqual(len(tables), 1)
        strings = {key: value.decode("utf-16-le").rstrip("\0") for key, value, _, _ in tables[0][3]}
        self.assertEqual(strings["ProductName"], "OXR Filemanager")
        self.assertEqual(strings["FileDescription"], "Game directory launcher")
        self.assertEqual(strings["FileVersion"], self.version)
        self.assertEqual(strings["ProductVersion"], self.version)
        self.assertEqual(strings["OriginalFilename"], "~OXRProgMan.exe")


if __name__ == "__main__":
    VersionResource.program, VersionResource.version = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
