#!/usr/bin/env python3
"""The coastline file's converter on a tiny hand-written TopoJSON: quantized,
delta-encoded arcs decoded exactly; the coasts every arc of the land, the
borders only the arcs two countries share; the cut along the 180th
meridian left out.

usage: coastline_file_test.py SCRIPTS_DIR
"""

import json
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1))
import coastline_file  # noqa: E402

TRANSFORM = {"scale": [0.5, 0.25], "translate": [-180, -90]}
# Arc 0: from (10, 20) by deltas; arc 1 the border; arc 2 along the 180th
# meridian and on; arc 3 a coast of country b only.
ARCS = [
    [[380, 440], [2, 4], [-1, 0]],
    [[400, 400], [0, 8]],
    [[720, 360], [0, 4], [-2, 0]],
    [[0, 0], [4, 4]],
]
LAND = {"type": "Topology", "transform": TRANSFORM, "arcs": ARCS,
        "objects": {"land": {"type": "GeometryCollection", "geometries": [
            {"type": "MultiPolygon", "arcs": [[[0, ~2]], [[3]]]}]}}}
COUNTRIES = {"type": "Topology", "transform": TRANSFORM, "arcs": ARCS,
             "objects": {"countries": {"type": "GeometryCollection", "geometries": [
                 {"type": "Polygon", "arcs": [[0, 1]]},
                 {"type": "Polygon", "arcs": [[~1, 3]]},
                 {"type": "Polygon", "arcs": [[2]]}]}}}


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"QVLN"
    version, count = struct.unpack_from("<II", data, 4)
    at, lines = 12, []
    for _ in range(count):
        kind, size = struct.unpack_from("<II", data, at)
        values = struct.unpack_from("<%di" % (2 * size), data, at + 8)
        at += 8 + 8 * size
        lines.append((kind, [(values[i], values[i + 1]) for i in range(0, len(values), 2)]))
    assert at == len(data) and version == 1
    return lines


class ConverterTest(unittest.TestCase):
    def test_arcs_decoded_exactly_and_borders_shared(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, name) for name in ("land.json", "countries.json")]
            for path, topology in zip(paths, (LAND, COUNTRIES)):
                with open(path, "w") as f:
                    json.dump(topology, f)
            out = os.path.join(folder, "coastlines.bin")
            self.assertEqual(coastline_file.main(["", paths[0], paths[1], out]), 0)
            lines = read(out)
        coasts = [points for kind, points in lines if kind == 0]
        borders = [points for kind, points in lines if kind == 1]
        # 380 * 0.5 - 180 = 10, 440 * 0.25 - 90 = 20; then by the deltas.
        self.assertIn([(10000000, 20000000), (11000000, 21000000), (10500000, 21000000)], coasts)
        # Arc 2 runs along 180 first: only its step off the meridian is kept.
        self.assertIn([(180000000, 1000000), (179000000, 1000000)], coasts)
        self.assertIn([(-180000000, -90000000), (-178000000, -89000000)], coasts)
        self.assertEqual(len(coasts), 3)
        # Only arc 1 belongs to two countries.
        self.assertEqual(borders, [[(20000000, 10000000), (20000000, 12000000)]])

    def test_a_file_that_is_not_topojson_fails_in_words(self):
        with tempfile.TemporaryDirectory() as folder:
            bad = os.path.join(folder, "bad.json")
            with open(bad, "w") as f:
                f.write("{}")
            self.assertEqual(coastline_file.main(["", bad, bad, os.path.join(folder, "o")]), 1)


if __name__ == "__main__":
    unittest.main()
