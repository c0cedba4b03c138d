"""zidorez (hydrographic) and wsearch (Wyk): the walk, the tests and every output line."""

from . import geometry, matchers
from .fields import a, f, f32, i, read_int
from .results import Outputs, header_line, limits_line, polygon_lines, end_line

MAX_NAV_POINTS = 2700


class SearchError(Exception):
    """A fatal error of the worker: the completion message."""


def zidorez_scales(text12):
    """The larger and the smaller scale denominator of header line 3 columns 67-78."""
    def collect(start):
        digits = ""
        k = start
        while k < 12:
            ch = text12[k]
            k += 1
            if ch.isdigit():
                digits += ch
            elif ch == ":":
                digits = ""
            elif ch == "/":
                return digits, k, True
        return digits, k, False

    def value(digits):
        v = int(digits) if digits else 0
        return min(v, 10000000)

    d1, k, slash = collect(0)
    first = value(d1)
    second = 0
    if slash:
        d2, _, _ = collect(k)
        second = value(d2)
    if second > first:
        first, second = second, first
    return first, second


def wsearch_scale(text9):
    v = read_int(text9)
    if v is None:
        v = 0
    if v > 10000000 or v < 0:
        v = 10000000
    return v


def data_kind(codes):
    if codes[11] != 0:
        return "A"
    if codes[10] != 0:
        return "L"
    if codes[7] != 0:
        return "M"
    if codes[9] != 0 or codes[0] != 0:
        return "S"
    return " "


def polymat(entry, polygons, where):
    points = entry.nav
    if len(points) > MAX_NAV_POINTS:
        raise SearchError("STOP! " + entry.ident + " exceeds Inv Pts Maximum:2700\r\nContact VASK")
    segments = []
    current = []
    for code, lat_i, lon_i in points:
        current.append((f32(lat_i / 10000.0), f32(lon_i / 10000.0)))
        if code in (3, 4, 7):
            count = len(current) + (0 if code == 3 else 1000)
            first_lon = current[0][1]
            if any(abs(f32(lo - first_lon)) > 180 for _, lo in current):
                count = -count
            segments.append(geometry.Polygon(count, current))
            current = []
    if current:
        raise SearchError("navigation of %s ends inside a segment" % entry.ident)
    geometry.fixpoly(segments)
    for seg in segments:
        for lat, lon in seg.vertices:
            for poly in polygons:
                if geometry.poly_pt(poly.count, poly.vertices, lat, lon, where):
                    return True
    for poly in polygons:
        for vlat, vlon in poly.vertices:
            for seg in segments:
                if -1000 < seg.count < 1000:
                    if geometry.poly_pt(seg.count, seg.vertices, vlat, vlon, where):
                        return True
    return False


def run(worker, inv, crit, coverage_names, today, area_locations=None):
    """Returns an Outputs with the results file, listings, header file and completion text.

    inv: the inventory (header words and entries by location); coverage_names: the
    code list lines of a Wyk database."""
    kind = crit.kind
    wyk = worker == "wsearch"
    out = Outputs(width=135)
    out.echo(crit.echo)

    out.mgn.append(header_line(crit, today, 135))
    out.mgn.extend(polygon_lines(crit.polygons, 135))

    if wyk:
        out.both_and_window(["", " " * 10
                             + "Wyk Bathymetry Summary - Numbers of (complete) Survey points"])
        out.lss.extend(["", " Coverage               Num-Surv  Bathymetry Singlebeam  Multibeam"
                        "      Lidar    Alt/Sat   Features", " " + "-" * 98])
    else:
        out.both_and_window(["", "   Hydrographic Data Summary (numbers of points)"])
        out.lss.extend(["", " Platform            Surveys    Navigation    Soundings     Features",
                        " " + "-" * 67])

    start = inv.loc1stvask if wyk else inv.loc1stship
    loceof = inv.loceof
    found_box = geometry.LimitsBox()
    search_box = crit.search_box
    first_range, second_range = 20000, 0
    ncounts = 6 if wyk else 3
    group_value = None
    group_sums = [0] * ncounts
    group_count = 0
    grand = [0] * ncounts
    grand_count = 0
    hits = 0
    group_name = ""

    subset = iter(crit.subset_lines) if crit.flags["SUBS"] == "+" else None
    loc, nxt = 0, start
    steps = 0
    area_next = 0
    while True:
        steps += 1
        if steps > inv.record_count + 2:
            raise SearchError("walk does not end")
        if subset is not None:
            line = next(subset)
            if line[0:8] == "99999999":
                loc = loceof
            else:
                loc = int(line[17:24])
        elif area_locations is not None:
            before = loc
            while loc < nxt:
                if area_next < len(area_locations):
                    loc = area_locations[area_next]
                    area_next += 1
                else:
                    loc = loceof
            if loc == before:
                raise SearchError("area list walk does not advance")
        else:
            loc = nxt
        if loc == loceof:
            break
        e = inv.entry(loc)
        nxt = e.chain
        codes = [int(ch) for ch in e.params]
        if not wyk:
            kind_letter = data_kind(codes)
            if e.add_date > today and crit.type in ("ONLY", "INCL"):
                codes = [7 if c in (1, 2, 3) else 8 if c in (4, 5, 6) else c for c in codes]
        header = e.header
        if wyk:
            scale = wsearch_scale(header[2][69:78])
            scales = (scale,)
            platform_field = None
            six = header[7][0:6]
        else:
            big, small = zidorez_scales(header[2][66:78])
            scale = big
            scales = (big, small) if small > 0 else (big,)
            platform_field = header[1][18:39] + "   "
            six = header[7][0:2] + "    "

        def reject_with(letter):
            nonlocal nxt
            if letter == "S":
                nxt = e.skip
            elif letter == "X":
                nxt = loceof
            return True

        rejected = False
        fl = crit.flags
        if wyk:
            if fl["SOUR"] != " ":
                r = matchers.idenmat(e.ident, fl["SOUR"], crit.source_codes, True)
                if r in "nSX":
                    rejected = reject_with(r)
            if not rejected and fl["COUN"] != " ":
                if matchers.cntrymat(e.survey_id, fl["COUN"], crit.countries) == "n":
                    rejected = True
            if not rejected and fl["VASK"] != " ":
                r = matchers.idenmat(e.ident, fl["VASK"], crit.vask_ids, True)
                if r in "nSX":
                    rejected = reject_with(r)
            if not rejected and fl["SURV"] != " ":
                hdoc = header[2][0:5] + "   "
                if matchers.survmat(hdoc, fl["SURV"], crit.surv_ids, False) == "n":
                    rejected = True
            if not rejected and fl["PROJ"] != " ":
                if matchers.headmat("PROJ", kind, crit.proj_words, fl["PROJ"], header) != "y":
                    rejected = True
            if not rejected and fl["PLAT"] != " ":
                if matchers.headmat("PLAT", kind, crit.plat_words, fl["PLAT"], header) != "y":
                    rejected = True
            if not rejected and fl["SCAL"] != " ":
                if not crit.smallest_scale <= scale <= crit.largest_scale:
                    rejected = True
            if not rejected and fl["CLSD"] != " ":
                for k in range(4):
                    if crit.clsd[k] != "*".ljust(12):
                        code = header[0][22 + k]
                        if code == " ":
                            code = "-"
                        if code not in crit.clsd[k]:
                            rejected = True
            if not rejected and fl["CLSM"] != " ":
                for k in range(3):
                    if crit.clsm[k] != "*".ljust(12):
                        code = header[0][26 + k]
                        if code == " ":
                            code = "-"
                        if code not in crit.clsm[k]:
                            rejected = True
            if not rejected and fl["YEAR"] != " ":
                if e.limits[5] < crit.first_year or e.limits[4] > crit.last_year:
                    rejected = True
            if not rejected and fl["PARA"] != " ":
                if matchers.paramat(fl["PARA"], crit.type, crit.params, codes, worker) == "n":
                    rejected = True
            if not rejected and fl["DATE"] == "+":
                if not crit.first_date <= e.add_date <= crit.last_date:
                    rejected = True
            if not rejected and fl["DATE"] == "-":
                created = read_int(header[0][33:41])
                if created is None:
                    raise SearchError("Error in Create Date for " + e.ident)
                if not crit.first_date <= created <= crit.last_date:
                    rejected = True
            if not rejected and fl["POLY"] != " ":
                rejected = not _poly_test(e, crit, search_box)
        else:
            if fl["SOUR"] != " ":
                r = matchers.sourcemat(platform_field, fl["SOUR"], crit.sources)
                if r in "nSX":
                    rejected = reject_with(r)
            if not rejected and fl["VASK"] != " ":
                if matchers.idenmat(e.ident, fl["VASK"], crit.vask_ids, False) == "n":
                    rejected = True
            if not rejected and fl["SURV"] != " ":
                hydzuv = crit.dbid[:4] == "hydz"
                if matchers.survmat(e.survey_id, fl["SURV"], crit.surv_ids, hydzuv) == "n":
                    rejected = True
            if not rejected and fl["PROJ"] != " ":
                if matchers.headmat("PROJ", kind, crit.proj_words, fl["PROJ"], header) != "y":
                    rejected = True
            if not rejected and fl["PLAT"] != " ":
                if matchers.headmat("PLAT", kind, crit.plat_words, fl["PLAT"], header) != "y":
                    rejected = True
            if not rejected and fl["YEAR"] != " ":
                if e.limits[5] < crit.first_year or e.limits[4] > crit.last_year:
                    rejected = True
            if not rejected:
                if fl["PARA"] != " ":
                    if matchers.paramat(fl["PARA"], crit.type, crit.params, codes,
                                        worker) == "n":
                        rejected = True
                if not crit.first_date <= e.add_date <= crit.last_date:
                    rejected = True
            if not rejected and fl["POLY"] != " ":
                rejected = not _poly_test(e, crit, search_box)
            if not rejected and fl["SCAL"] != " ":
                if not any(crit.smallest_scale <= s <= crit.largest_scale for s in scales):
                    rejected = True
        if rejected:
            continue

        # A hit.
        hits += 1
        out.hits = hits
        out.header_lines.extend(header)
        first_range = min(first_range, e.v13[4])
        second_range = max(second_range, e.v13[5])
        datum = header[6][0:5]

        def counts_ok(p):
            return matchers.par_pp(crit.type, codes[p - 1]) != 0

        voldir = e.voldir
        if wyk:
            counts = [
                e.total,
                e.counts[0] if counts_ok(1) else 0,
                e.counts[7] if counts_ok(8) else 0,
                e.counts[10] if counts_ok(11) else 0,
                e.counts[11] if counts_ok(12) else 0,
                e.counts[9] if counts_ok(10) else 0,
            ]
        else:
            nav = e.total
            sound = e.counts[0] if counts_ok(1) and not (
                crit.params[7] == 1 and crit.params[0] == 0) else 0
            feat = e.counts[9] if counts_ok(10) else 0
            if counts_ok(8) and crit.params[7] == 1:
                sound = e.counts[7]
                nav = e.counts[7] + e.counts[9]
                voldir = e.voldir2
                if voldir[0] == "A":
                    voldir = "EZ0" + voldir[1]
            counts = [nav, sound, feat]

        value = e.ident[0:2] if wyk else platform_field
        if value != group_value:
            if group_value is not None:
                _close_group(out, wyk, group_name, group_count, group_sums)
                grand = [g + s for g, s in zip(grand, group_sums)]
                grand_count += group_count
            group_sums = [0] * ncounts
            group_count = 0
            if wyk:
                group_name = coverage_name(coverage_names, value)
                out.lsl.extend(["", " " * 32 + a(group_name, 24), "",
                                " WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam"
                                "      Lidar    Alt/Sat   Features", " " + "-" * 86])
            else:
                group_name = platform_field[:21]
                out.lsl.extend(["", " " * 17 + group_name,
                                " Survey      Navigation    Soundings     Features",
                                " " + "-" * 48])
            group_value = value
        if wyk:
            out.lsl.append(" " + e.ident + "  " + e.survey_id + "  "
                           + "".join(i(v, 11) for v in counts))
        else:
            out.lsl.append(" " + e.survey_id + " " + "".join(i(v, 13) for v in counts))

        geometry.update_limits(e.v14[0] / 100.0, e.v14[2] / 100.0, found_box, 1)
        geometry.update_limits(e.v14[1] / 100.0, e.v14[3] / 100.0, found_box, 2)
        if not crit.polygons:
            geometry.update_limits(e.limits[0] / 100.0, e.limits[2] / 100.0, search_box, 1)
            geometry.update_limits(e.limits[1] / 100.0, e.limits[3] / 100.0, search_box, 2)
        east = e.limits[3] + 36000 if e.limits[3] < e.limits[2] else e.limits[3]
        if voldir.strip() == "":
            voldir = "9999"
        line = (a(e.ident, 8) + " " + a(e.survey_id, 8) + i(loc, 7) + i(counts[0], 7)
                + (header[0][25] if wyk else " ") + a(voldir, 4)
                + i(e.limits[0], 5) + i(e.limits[1], 5) + i(e.limits[2], 6) + i(east, 6)
                + i(e.v13[4], 5) + i(e.v13[5], 5) + i(e.v14[4], 5) + i(e.v14[5], 5)
                + a(datum, 5) + (header[0][22] if wyk else kind_letter)
                + (a(group_name, 24) if wyk else platform_field) + a(six, 6)
                + i(scale, 8) + i(e.add_date, 8) + " " * 5)
        assert len(line) == 135, len(line)
        out.mgn.append(line)
        group_sums = [g + v for g, v in zip(group_sums, counts)]
        group_count += 1

    if hits == 0:
        out.lsl.append(" No data with these criteria found")
        out.lss.append(" No data with these criteria found")
        out.mgn.append(end_line(135))
        out.mgn.append(limits_line(search_box, found_box, 135, first_range, second_range, ""))
        out.fin = ("ERROR " if wyk else "END   ") + "No data with these criteria found"
        return out

    _close_group(out, wyk, group_name, group_count, group_sums)
    grand = [g + s for g, s in zip(grand, group_sums)]
    grand_count += group_count
    if wyk:
        out.lss.extend([" " + "-" * 98, " Grand Totals" + " " * 13 + i(grand_count, 6) + " "
                        + "".join(i(v, 11) for v in grand), "", ""])
        out.lsl.extend(["", " " + "-" * 86, " Grand Totals" + i(grand_count, 6) + "  "
                        + "".join(i(v, 11) for v in grand), "", ""])
    else:
        out.lss.extend([" " + "-" * 67, " Grand Totals" + " " * 9 + i(grand_count, 6) + " "
                        + "".join(i(v, 13) for v in grand), "", ""])
        out.lsl.extend(["", " " + "-" * 48, "   " + i(grand_count, 6) + " "
                        + "".join(i(v, 13) for v in grand), "", ""])
    ascii_mb, binary_mb = storage_mb(grand[0])
    out.watch_rounding("ascii megabytes x 10", ascii_mb * 10, 0.5)
    out.watch_rounding("binary megabytes x 10", binary_mb * 10, 0.5)
    if wyk:
        est = [f(ascii_mb, 6, 1) + " Megabytes needed to store ASCII HYD93 data from this SEARCH",
               f(binary_mb, 6, 1) + " Megabytes needed to store Binary HYD93 data from this SEARCH"]
    else:
        est = [f(ascii_mb, 6, 1)
               + " Megabytes needed to store standard HYD93 data from this SEARCH",
               f(binary_mb, 6, 1) + " Megabytes needed to store binary HYD93 data from this SEARCH"]
    est = [" " + a(est[0], 69), " " + a(est[1], 67)]
    out.lsl.extend(est)
    out.lss.extend(est)
    out.mgn.append(end_line(135))
    out.mgn.append(limits_line(search_box, found_box, 135, first_range, second_range, ""))
    if wyk:
        msg = (f(ascii_mb, 6, 1) + " MB needed for ASCII HYD93\r\n" + f(binary_mb, 6, 1)
               + " MB needed for Binary HYD93")
    else:
        msg = (f(ascii_mb, 6, 1) + " MB needed for standard HYD93\r\n" + f(binary_mb, 6, 1)
               + " MB needed for binary HYD93")
        msg = a(msg, 70)
    out.fin = "END   " + msg
    return out


def storage_mb(n):
    ascii_mb = f32(f32(f32(float(n)) * 38) / 1000000)
    binary_mb = f32(f32(f32(float(n)) * 14) / 1000000)
    low = f32(0.11)
    return max(ascii_mb, low), max(binary_mb, low)


def coverage_name(lines, code):
    name = ""
    for ln in lines:
        ln = a(ln, 29)
        name = ln[5:29]
        if ln[0:2] == code or ln[0:2] == "ZZ":
            break
    return name


def _close_group(out, wyk, name, count, sums):
    if wyk:
        out.lss.append(" " + a(name, 24) + i(count, 7) + " " + "".join(i(v, 11) for v in sums))
        out.lsl.extend([" " + "-" * 86, " Totals" + " " * 6 + i(count, 6) + "  "
                        + "".join(i(v, 11) for v in sums)])
    else:
        out.lss.append(" " + name[:21] + i(count, 6) + " " + "".join(i(v, 13) for v in sums))
        out.lsl.extend([" " + "-" * 48, "   " + i(count, 6) + " "
                        + "".join(i(v, 13) for v in sums)])


def _poly_test(e, crit, search_box):
    box = geometry.LimitsBox()
    box.n = f32(e.limits[0] / 100.0)
    box.s = f32(e.limits[1] / 100.0)
    box.w = f32(e.limits[2] / 100.0)
    box.e = f32(e.limits[3] / 100.0)
    if box.w > box.e:
        box.e = f32(box.e + 360)
        box.flag = True
    meets = geometry.limits_intersect(box, search_box)
    for grow in (-0.0001, 0.0001):
        other = geometry.LimitsBox()
        other.copy_from(box)
        other.n, other.s = box.n + grow, box.s - grow
        other.w, other.e = box.w - grow, box.e + grow
        if geometry.limits_intersect(other, search_box) != meets:
            geometry.MARGIN.note(0.0, ("box", e.survey_id))
    if not meets:
        return False
    return polymat(e, crit.polygons, e.survey_id)
