"""The parts of a 64-bit Windows program file (PE) that the tests read: its
data directories, and where an address of the loaded image lies in the file."""

import struct


class PeFile:
    def __init__(self, image):
        self.image = image
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        assert image[pe:pe + 4] == b"PE\0\0", "not a PE file"
        sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
        self.optional = pe + 24
        assert struct.unpack_from("<H", image, self.optional)[0] == 0x20B, "not a 64-bit program"
        self.sections = [struct.unpack_from("<IIII", image, self.optional + optional_size + 40 * k + 8)
                         for k in range(sections)]

    def directory(self, index):
        """The address and size of data directory `index` (1 imports, 2 resources)."""
        return struct.unpack_from("<II", self.image, self.optional + 112 + 8 * index)

    def offset(self, address):
        """Where the image's address lies in the file."""
        for virtual_size, start, raw_size, raw in self.sections:
            if start <= address < start + max(virtual_size, raw_size):
                return raw + address - start
        raise AssertionError("no section holds address %#x" % address)
