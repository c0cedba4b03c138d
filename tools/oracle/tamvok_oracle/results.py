"""The search results file's common lines and the set of files a search writes."""

from .fields import a, f, i, nint_away


class Outputs:
    def __init__(self, width):
        self.width = width
        self.mgn = []
        self.lsl = []
        self.lss = []
        self.header_lines = []
        self.fin = ""
        self.hits = 0
        # Printed values that lie so near a rounding or truncation step that another
        # order of 32-bit operations could print them otherwise.
        self.close_calls = []
        self.halves = 0

    def compare_miles(self, what, miles, tenths):
        """Mileages print as the exact sums of tenths would; halves are counted."""
        for k, (v, t) in enumerate(zip(miles, tenths)):
            exact = (t + 5) // 10 if t >= 0 else -((-t + 5) // 10)
            if nint_away(v) != exact:
                self.close_calls.append("%s miles(%d) = %.6f prints %d, exact tenths %d"
                                        % (what, k + 1, v, nint_away(v), exact))
            if t % 10 == 5:
                self.halves += 1

    def watch_rounding(self, what, value, step_at):
        """Notes value when it lies within 0.002 of a point where its printed form changes
        (step_at: the fractional part where it changes, 0.5 for rounding, 0.0 for
        truncation)."""
        frac = abs(value) % 1.0
        if min(abs(frac - step_at), 1 - abs(frac - step_at)) < 0.002:
            self.close_calls.append("%s = %.6f" % (what, value))

    def echo(self, lines):
        self.lsl.extend(lines)
        self.lss.extend(lines)

    def both_and_window(self, lines):
        self.echo(lines)

    def files(self, key, header_ext):
        """File name -> bytes, as the worker leaves them (results file in the work folder,
        the others in the search folder)."""
        def text(lines):
            return "".join(ln + "\r\n" for ln in lines).encode("latin-1")

        return {
            key + ".mgn": text(self.mgn),
            key + ".lsl": text(self.lsl),
            key + ".lss": text(self.lss),
            key + header_ext: text(self.header_lines),
            "SEARCH.FIN": (self.fin + "\r\n").encode("latin-1"),
        }


def header_line(crit, today, width, id_type=None):
    line = (a(crit.title, 24) + " " + a(crit.key, 8) + i(len(crit.polygons), 3) + " "
            + "".join(str(p) for p in crit.params) + " " + i(today, 8) + " " + a(crit.type, 4)
            + " " + a(crit.dbid, 6))
    if id_type is not None:
        line += " " + a(id_type, 7)
    return a(line, width - 1) + "|"


def polygon_lines(polygons, width):
    lines = []
    for k, poly in enumerate(polygons, start=1):
        for v, (lat, lon) in enumerate(poly.vertices, start=1):
            line = f(lat, 7, 3) + f(lon, 8, 3) + i(k, 3) + i(round(poly.count), 3) + i(v, 3)
            lines.append(a(line, width - 1) + "|")
    return lines


def end_line(width):
    return a("99999999 99999999", width - 1) + "|"


def limits_line(search_box, found_box, width, first_range, second_range, tail=None):
    line = (f(search_box.n, 7, 3) + f(search_box.s, 7, 3) + f(search_box.w, 8, 3)
            + f(search_box.e, 8, 3) + i(first_range, 5) + i(second_range, 5)
            + f(found_box.n, 7, 3) + f(found_box.s, 7, 3) + f(found_box.w, 8, 3)
            + f(found_box.e, 8, 3))
    if tail is None:
        return line
    return a(line + tail, width - 1) + "|"
