"""GET_AREAS_FILE: the predefined area that holds every search polygon, and its list."""

import os

from . import geometry
from .archive import read_text_lines
from .fields import real


def _vertex(line):
    return real(line[0:7]), real(line[7:15])


def read_area_file(path):
    """Areas of the area polygon file: (key, count, vertices) in file order."""
    lines = read_text_lines(path)
    areas = []
    k = 0
    while k < len(lines):
        head = lines[k].ljust(20)
        key, n = head[0:8], int(head[17:20])
        verts = [_vertex(ln) for ln in lines[k + 1:k + 1 + abs(n)]]
        areas.append((key, n, verts))
        k += 1 + abs(n)
    return areas


def get_areas_file(inv, polygons, problems):
    """Locations of the area list that serves the search, or None (whole inventory)."""
    if not inv.area_file or not os.path.exists(inv.area_file):
        return None
    folder = os.path.dirname(inv.area_file)
    for key, n, verts in read_area_file(inv.area_file):
        inside = all(geometry.poly_pt(n, verts, lat, lon)
                     for poly in polygons for lat, lon in poly.vertices)
        if not inside:
            continue
        path = os.path.join(folder, key + ".are")
        if not os.path.exists(path):
            return None
        lines = read_text_lines(path)
        first = lines[0].ljust(20)
        if int(first[9:17]) != inv.date_sorted:
            return None
        count = abs(int(first[17:20]))
        locations = [int(ln[0:7]) for ln in lines[1 + count:]]
        for area in inv.areas:
            if area.key == key.strip() and area.locations != locations:
                problems.append("area list %s differs from the manifest" % key)
        return locations
    return None
