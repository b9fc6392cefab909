#!/usr/bin/env python3
"""Writes the map's coastline file from Natural Earth's outlines as npm's
world-atlas package has them (TopoJSON): the coasts are every arc of the
land object, the borders every arc that two countries share (the interior
mesh, without the coasts).

usage: coastline_file.py LAND.json COUNTRIES.json OUT.bin

The file, little-endian: the magic "QVLN", the version (uint32, 1), the
number of lines (uint32); then each line: its kind (uint32: 0 a coast, 1 a
border), its number of points (uint32, at least 2), and its points as int32
longitude and latitude in micro-degrees. The standard library only: python3
is all that every build of the project has.
"""

import json
import os
import struct
import sys

MAGIC = b"QVLN"
VERSION = 1
COAST, BORDER = 0, 1


def decoded_arcs(topology):
    """The arcs in degrees: a quantized topology's positions are deltas from
    the arc's previous position, in steps of the transform's scale from its
    translate; an unquantized one's are degrees already."""
    transform = topology.get("transform")
    arcs = []
    for arc in topology["arcs"]:
        if transform is None:
            arcs.append([(float(p[0]), float(p[1])) for p in arc])
            continue
        (sx, sy), (tx, ty) = transform["scale"], transform["translate"]
        x = y = 0
        points = []
        for p in arc:
            x += p[0]
            y += p[1]
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs


def arc_indices(geometry):
    """Every arc a geometry refers to, as indices into the topology's arcs
    (a negative index ~i is arc i reversed)."""
    kind = geometry.get("type")
    if kind == "GeometryCollection":
        for member in geometry.get("geometries", []):
            yield from arc_indices(member)
        return
    arcs = geometry.get("arcs")
    if arcs is None:
        return
    depth = {"LineString": 1, "MultiLineString": 2, "Polygon": 2, "MultiPolygon": 3}.get(kind)
    if depth is None:
        return

    def walk(nested, level):
        for item in nested:
            if level == 1:
                yield item if item >= 0 else ~item
            else:
                yield from walk(item, level - 1)

    yield from walk(arcs, depth)


def coast_arcs(land):
    """Each arc of the land outlines, once."""
    return sorted(set(arc_indices(land)))


def border_arcs(countries):
    """The arcs two different countries share: the borders between them."""
    owners = {}
    for number, country in enumerate(countries.get("geometries", [])):
        for index in arc_indices(country):
            owners.setdefault(index, set()).add(number)
    return sorted(index for index, who in owners.items() if len(who) > 1)


def on_the_cut(a, b):
    """A step along the 180th meridian or the bottom edge of the world: where
    Natural Earth cuts polygons, not a coast or a border."""
    along_meridian = abs(a[0]) >= 179.9999 and abs(b[0]) >= 179.9999 and a[0] == b[0]
    along_bottom = a[1] <= -89.99 and b[1] <= -89.99
    return along_meridian or along_bottom


def pieces(points):
    """The line cut where it runs along the cut, and with repeated points
    dropped; pieces of fewer than two points go."""
    piece = []
    for point in points:
        if piece and piece[-1] == point:
            continue
        if piece and on_the_cut(piece[-1], point):
            if len(piece) > 1:
                yield piece
            piece = []
        piece.append(point)
    if len(piece) > 1:
        yield piece


def micro(degrees):
    return int(round(degrees * 1e6))


def lines_of(land_topology, countries_topology):
    lines = []
    land_arcs = decoded_arcs(land_topology)
    for index in coast_arcs(land_topology["objects"]["land"]):
        for piece in pieces(land_arcs[index]):
            lines.append((COAST, piece))
    country_arcs = decoded_arcs(countries_topology)
    for index in border_arcs(countries_topology["objects"]["countries"]):
        for piece in pieces(country_arcs[index]):
            lines.append((BORDER, piece))
    return lines


def encoded(lines):
    out = [MAGIC, struct.pack("<II", VERSION, len(lines))]
    for kind, points in lines:
        out.append(struct.pack("<II", kind, len(points)))
        flat = []
        for lon, lat in points:
            flat += [micro(lon), micro(lat)]
        out.append(struct.pack("<%di" % len(flat), *flat))
    return b"".join(out)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: coastline_file.py LAND.json COUNTRIES.json OUT.bin\n")
        return 2
    try:
        with open(argv[1], encoding="utf-8") as land, open(argv[2], encoding="utf-8") as countries:
            lines = lines_of(json.load(land), json.load(countries))
    except (OSError, ValueError, KeyError, TypeError, IndexError) as failure:
        sys.stderr.write("error: the outlines could not be read: %s\n" % failure)
        return 1
    data = encoded(lines)
    # Written whole, then put in place: a build stopped half way leaves no
    # half file for the programs to refuse.
    with open(argv[3] + ".part", "wb") as out:
        out.write(data)
    os.replace(argv[3] + ".part", argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
