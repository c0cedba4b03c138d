"""Area boxes, polygons and ten-degree squares, in 32-bit reals as the workers keep them."""

import math

from .fields import f32

THRESHOLD = f32(0.00005)


class LimitsBox:
    """LIMITS_BOX with the growing state of UPDATE_LIMITS kept per box."""

    def __init__(self):
        self.n = f32(-99.0)
        self.s = f32(99.0)
        self.w = 0.0
        self.e = 0.0
        self.flag = False  # W and E kept in 0..360
        self.p = 0.0
        self.crossed180 = False
        self.crossed0 = False

    def is_set(self):
        return not self.n < self.s

    def copy_from(self, other):
        self.__dict__.update(other.__dict__)


def update_limits(lat, lon, box, npt):
    lat = f32(lat)
    x = f32(lon)
    if x > 180:
        x = f32(x - 360)
    if x == 180 and npt >= 2 and box.p < 0:
        x = f32(-180.0)
    if box.n < box.s:
        box.n = box.s = lat
        box.w = box.e = x
        box.flag = False
        box.p = x
        box.crossed180 = box.crossed0 = False
        return
    box.n = max(box.n, lat)
    box.s = min(box.s, lat)
    if box.crossed180 and box.crossed0:
        return
    if npt >= 2 and x * box.p < 0:
        if abs(f32(x - box.p)) > 180:
            box.crossed180 = True
        else:
            box.crossed0 = True
        if box.crossed180 and box.crossed0:
            box.w = f32(-180.0)
            box.e = f32(180.0)
            box.flag = False
            return
    if box.flag:
        if x < 0:
            x = f32(x + 360)
    elif box.crossed180:
        box.flag = True
        if box.w < 0:
            box.w = f32(box.w + 360)
        if box.e < 0:
            box.e = f32(box.e + 360)
        box.p = x
        if x < 0:
            x = f32(x + 360)
        box.w = min(box.w, x)
        box.e = max(box.e, x)
        return
    if abs(f32(x - box.w)) > 180 and abs(f32(x - box.e)) > 180:
        if box.flag:
            box.w, box.e = f32(-180.0), f32(180.0)
            box.flag = False
            box.crossed180 = box.crossed0 = True
            return
        if box.crossed0:
            box.w, box.e = f32(-180.0), f32(180.0)
            box.crossed180 = True
            return
        box.flag = True
        box.crossed180 = True
        if box.w < 0:
            box.w = f32(box.w + 360)
        if box.e < 0:
            box.e = f32(box.e + 360)
        if x < 0:
            x = f32(x + 360)
    box.w = min(box.w, x)
    box.e = max(box.e, x)
    if not box.flag and box.w < 0 < box.e:
        box.crossed0 = True
    box.p = f32(x - 360) if x > 180 else x


def limits_intersect(a, b):
    if a.s > b.n or a.n < b.s:
        return False
    if a.w <= b.e and a.e >= b.w:
        return True
    if a.flag == b.flag:
        return False
    if a.flag:
        return f32(b.e + 360) >= a.w and f32(b.w + 360) <= a.e
    return f32(a.e + 360) >= b.w and f32(a.w + 360) <= b.e


class Polygon:
    """One polygon of a POLYGON_LIST: its count word and its (lat, lon) vertices."""

    def __init__(self, count, vertices):
        self.count = count
        self.vertices = vertices

    def size(self):
        """Number of vertices: the count without its sign and 1000 marker."""
        c = abs(int(round(self.count)))
        return c - 1000 if c > 1000 else c


def fixpoly(polygons):
    for poly in polygons:
        c = int(round(poly.count))
        if c > 1000:
            c -= 1000
        elif c < -1000:
            c += 1000
        if c <= 0:
            poly.vertices = [(la, f32(lo + 360) if lo < 0 else lo) for la, lo in poly.vertices]


class Margin:
    """Collects how close point-in-polygon decisions came to an edge, so that the case table
    can avoid inputs whose result hangs on the last bit of a 32-bit real."""

    def __init__(self):
        self.closest = None
        self.where = None

    def note(self, distance, where):
        if self.closest is None or distance < self.closest:
            self.closest = distance
            self.where = where


MARGIN = Margin()


def poly_pt(n, vertices, lat, lon, where=None):
    lat = f32(lat)
    x = f32(lon)
    if n > 0 and x > 180:
        x = f32(x - 360)
    if n <= 0 and x < 0:
        x = f32(x + 360)
    m = len(vertices)
    inside = False
    for k in range(m):
        lat_i, lon_i = vertices[k]
        lat_j, lon_j = vertices[(k + 1) % m]
        if abs(f32(lat_i - lat_j)) <= THRESHOLD:
            continue
        if lat_i >= lat_j:
            lo, hi = (lat_j, lon_j), (lat_i, lon_i)
        else:
            lo, hi = (lat_i, lon_i), (lat_j, lon_j)
        if where is not None:
            MARGIN.note(min(abs(lat - lo[0]), abs(lat - hi[0])), ("lat", where, lat, lon))
        if lo[0] < lat <= hi[0]:
            if hi[1] == lo[1]:
                c = lo[1]
            else:
                s = f32(f32(hi[0] - lo[0]) / f32(hi[1] - lo[1]))
                c = f32(f32(f32(lat - lo[0]) / s) + lo[1])
            if where is not None:
                MARGIN.note(abs(c - x), ("lon", where, lat, lon))
            if c < x:
                inside = not inside
    return inside


def square_number(row, col):
    """WMO ten-degree square of the square whose south-west corner is (row, col)."""
    if row >= 0 and col >= 0:
        return 1000 + 100 * (row // 10) + col // 10
    if row < 0 and col >= 0:
        return 3000 + 100 * (-row // 10 - 1) + col // 10
    if row < 0 and col < 0:
        return 5000 + 100 * (-row // 10 - 1) + (-col // 10 - 1)
    return 7000 + 100 * (row // 10) + (-col // 10 - 1)


def tenid(box, squares):
    """Appends the ten-degree squares touched by box to squares (a list)."""
    top = int(math.ceil((box.n - 0.01) / 10.0)) * 10
    bottom = int(math.floor((box.s + 0.01) / 10.0)) * 10
    left = int(math.floor((box.w + 0.01) / 10.0)) * 10
    right = int(math.ceil((box.e - 0.01) / 10.0)) * 10
    if right >= 181:
        right -= 360
    if bottom >= top:
        raise ValueError("degenerate latitude span in ten-degree squares")
    col = left
    for _ in range(36):
        row = bottom
        while row != top:
            sq = square_number(row, col)
            if sq not in squares:
                squares.append(sq)
            row += 10
        col += 10
        if col >= 180:
            col = -180
        if col == right:
            break
