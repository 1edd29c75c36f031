"""The parts of a 64-bit Windows program file (PE) that the tests read: its
data directories, where an address of the loaded image lies in the file, and
its resources."""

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

    def resource(self, kind, number=None):
        """The bytes of the resource of type `kind` and id `number` (or the
        first of that type), in its first language; None when there is none."""
        rva, size = self.directory(2)
        if rva == 0:
            return None
        start = self.offset(rva)
        data = self.image[start:start + size]

        def entries(offset):
            named, ids = struct.unpack_from("<HH", data, offset + 12)
            for k in range(named + ids):
                yield struct.unpack_from("<II", data, offset + 16 + 8 * k)

        def find(offset, wanted):
            for name, target in entries(offset):
                if wanted is None or name == wanted:
                    return target
            return None

        target = find(0, kind)
        for wanted in (number, None):
            if target is None or not target & 0x80000000:
                return None
            target = find(target & 0x7FFFFFFF, wanted)
        if target is None or target & 0x80000000:
            return None
        leaf_rva, leaf_size = struct.unpack_from("<II", data, target)
        return data[leaf_rva - rva:leaf_rva - rva + leaf_size]
