"""tsearch: the trackline walk, RECS and the mileage listings."""

from . import geometry, matchers
from .fields import a, f, f32, i, nint_away
from .hydwyk import SearchError
from .results import Outputs, end_line, header_line, limits_line, polygon_lines

DIG = {1: (2, "bath"), 2: (3, "mag "), 3: (4, "grav"), 9: (5, "s-pt")}
SOURCE_HEADS = ("Source                             Nav     Bath      Mag     Grav     Seis"
                "   ss/ref  dig ")
VASK_HEADS = "VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig "
SURVEY_HEADS = "Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig "
QUARTER = f32(0.25)


def id10mat(entry, squares):
    own = entry.squares[:min(entry.square_count, 30)]
    for sq in squares:
        for n in own:
            if n == sq:
                return True
            if n > sq:
                break
    return False


class Recs:
    """What RECS gives back for one survey."""

    def __init__(self):
        self.miles = [0.0] * 6
        self.records = 0
        self.line = ""


def recs(e, crit, slot, type_, codes):
    pp = matchers.param_pp(type_, crit.params, codes, "trk")
    miles = [f32(0.0)] * 6
    tenths = [0] * 6  # the same mileages in exact tenths, to check the 32-bit sums
    first = last = 0
    if not crit.polygons:
        miles = [f32(float(m)) for m in e.mileages]
        tenths = [10 * m for m in e.mileages]
    else:
        seen_inside = False
        prev_inside = False
        prev_outside_record = None
        for p in e.nav:
            lat, lon = f32(p.lat / 10000.0), f32(p.lon / 10000.0)
            inside = any(geometry.poly_pt(poly.count, poly.vertices, lat, lon, e.survey_id)
                         for poly in crit.polygons)
            if inside:
                seg = f32(f32(float(p.seglen)) / 10)
                miles[0] = f32(miles[0] + seg)
                tenths[0] += p.seglen
                for k in range(1, 6):
                    if p.flags[k] in "23":
                        miles[k] = f32(miles[k] + seg)
                        tenths[k] += p.seglen
                if not seen_inside:
                    first = prev_outside_record if prev_outside_record is not None else p.record
                    seen_inside = True
                last = p.record
            else:
                if prev_inside:
                    last = p.record
                prev_outside_record = p.record
            prev_inside = inside
    for k in range(1, 6):
        if pp[k] == 0:
            miles[k] = f32(0.0)
            tenths[k] = 0
        elif pp[k] in (2, 4):
            miles[k] = miles[0]
            tenths[k] = tenths[0]
    if crit.polygons:
        for k in range(6):
            if abs(miles[k] - QUARTER) < 0.01:
                raise SearchError("%s: mileage %.4f lies at the acceptance limit"
                                  % (e.survey_id, miles[k]))
        if miles[0] < QUARTER:
            return None
        sel = crit.params
        wanted = []
        if sel[0] or sel[7]:
            wanted.append(2)
        if sel[1]:
            wanted.append(3)
        if sel[2]:
            wanted.append(4)
        if sel[8] or sel[3] or sel[4]:
            wanted.append(5)
        if sel[5] or sel[6]:
            wanted.append(6)
        if not any(miles[s - 1] >= QUARTER for s in wanted):
            return None
    m = slot
    if e.counts[m - 1] == 0 or e.mileages[m - 1] == 0:
        m = 1
    rate_times_miles = None
    if e.mileages[m - 1] == 0:
        records = 0
    else:
        rate = f32(f32(float(e.counts[m - 1])) / f32(float(e.mileages[m - 1])))
        rate_times_miles = f32(f32(rate * miles[slot - 1]) + f32(0.1))
        records = int(rate_times_miles)
    if first < 1:
        first = 1
    if last == 0:
        last = e.counts[0]
    r = Recs()
    r.miles = miles
    r.tenths = tenths
    r.records = records
    r.first, r.last, r.pp = first, last, pp
    r.rate_times_miles = rate_times_miles
    return r


def east_limit(west, east):
    """East limit of the survey line: 360 added only for a survey that crosses 180."""
    return east + 360 if east < west else east


def run(inv, crit, id_type, today, area_locations=None):
    out = Outputs(width=139)
    out.echo(crit.echo)
    out.mgn.append(header_line(crit, today, 139, id_type))
    out.mgn.extend(polygon_lines(crit.polygons, 139))

    sel = crit.params
    chosen = [p for p in (1, 2, 3, 9) if sel[p - 1] == 1]
    slot, label = 1, "recs"
    if len(chosen) == 1 and crit.type != "ANAL":
        slot, label = DIG[chosen[0]]
    vaskids = id_type[:7] == "vaskids"
    out.both_and_window(["", " " * 22 + "Geophysical Data Summary in nautical miles"])
    out.lss.extend(["", SOURCE_HEADS + label, "-" * 93])

    loceof = inv.loceof
    found_box = geometry.LimitsBox()
    search_box = crit.search_box
    union = ["0"] * 20
    hits = 0
    inst_prev = None
    inst_miles = [f32(0.0)] * 6
    inst_tenths = [0] * 6
    inst_count = 0
    inst_records = 0
    grand_miles = [f32(0.0)] * 6
    grand_tenths = [0] * 6
    grand_count = 0
    grand_records = 0

    def totals_lines(name, count, miles, records):
        row = "".join(i(nint_away(v), 9) for v in miles) + i(records, 10)
        out.lss.append(a(name, 24) + i(count, 5) + row)
        if vaskids:
            return ["-" * 81, " " * 12 + i(count, 5) + row]
        return ["-" * 72, "   " + i(count, 5) + row]

    subset = iter(crit.subset_lines) if crit.flags["SUBS"] == "+" else None
    loc, nxt = 0, inv.loc1stinst
    steps = 0
    area_next = 0
    fl = crit.flags
    while True:
        steps += 1
        if steps > inv.record_count + 2:
            raise SearchError("walk does not end")
        if subset is not None:
            line = next(subset)
            loc = loceof if line[0:8] == "99999999" else int(line[17:24])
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
        codes = [int(ch) for ch in e.params[:9]]
        if e.date > today and crit.type in ("ONLY", "INCL"):
            codes = [7 if c in (1, 2, 3) else 8 if c in (4, 5, 6) else c for c in codes]
        codes12 = codes + [0, 0, 0]
        if fl["SOUR"] != " ":
            r = matchers.sourcemat(e.institution, fl["SOUR"], crit.sources)
            if r == "S":
                nxt = e.skip
            elif r == "X":
                nxt = loceof
            if r in "nSX":
                continue
        if fl["VASK"] != " " and matchers.idenmat(e.vask, fl["VASK"], crit.vask_ids,
                                                   False) == "n":
            continue
        if fl["SURV"] != " " and matchers.idenmat(e.survey_id, fl["SURV"], crit.surv_ids,
                                                   False) == "n":
            continue
        if fl["PROJ"] != " " and matchers.headmat("PROJ", "trk", crit.proj_words, fl["PROJ"],
                                                   e.header) != "y":
            continue
        if fl["PLAT"] != " " and matchers.headmat("PLAT", "trk", crit.plat_words, fl["PLAT"],
                                                   e.header) != "y":
            continue
        if fl["YEAR"] != " ":
            if not (e.limits[5] >= crit.first_year and e.limits[4] <= crit.last_year):
                continue
        if fl["PARA"] != " " and matchers.paramat(fl["PARA"], crit.type, sel, codes12,
                                                   "tsearch") == "n":
            continue
        if e.date < crit.first_date or e.date > crit.last_date:
            continue
        if fl["POLY"] != " " and not id10mat(e, crit.squares):
            continue
        r = recs(e, crit, slot, crit.type, codes12)
        if r is None:
            continue

        north, south, west, east = e.limits[0:4]
        adjusted_east = east_limit(west, east)
        voldir = e.voldir if e.voldir.strip() else "9999"
        line = (a(e.vask, 8) + " " + a(e.survey_id, 8) + i(loc, 7) + i(e.counts[0], 7)
                + i(r.first, 7) + i(r.last, 7) + " " + a(voldir, 4) + " " + a(e.mask, 20) + " "
                + "".join(str(v) for v in r.pp) + " " + a(e.institution, 24) + " "
                + a(e.header[1][18:39], 21) + i(north, 3) + i(south, 3) + i(west, 4)
                + i(adjusted_east, 4))
        assert len(line) == 139, len(line)
        out.mgn.append(line)
        box = found_box if crit.polygons else search_box
        geometry.update_limits(north, west, box, 1)
        geometry.update_limits(south, adjusted_east, box, 2)
        for k, ch in enumerate(e.mask[:20]):
            if ch == "1":
                union[k] = "1"

        hits += 1
        out.hits = hits
        out.header_lines.extend(e.header)
        out.compare_miles(e.survey_id.strip(), r.miles, r.tenths)
        if r.rate_times_miles is not None:
            out.watch_rounding("%s records" % e.survey_id, r.rate_times_miles, 0.0)
        if e.institution != inst_prev:
            if inst_prev is not None:
                out.lsl.extend(totals_lines(inst_prev, inst_count, inst_miles, inst_records))
                out.compare_miles(inst_prev.strip(), inst_miles, inst_tenths)
                grand_miles = [f32(g + s) for g, s in zip(grand_miles, inst_miles)]
                grand_tenths = [g + s for g, s in zip(grand_tenths, inst_tenths)]
                grand_count += inst_count
                grand_records += inst_records
            inst_miles = [f32(0.0)] * 6
            inst_tenths = [0] * 6
            inst_count = 0
            inst_records = 0
            out.lsl.extend(["", " " * 26 + a(e.institution, 24)])
            if vaskids:
                out.lsl.extend([VASK_HEADS + label, "-" * 81])
            else:
                out.lsl.extend([SURVEY_HEADS + label, "-" * 72])
            inst_prev = e.institution
        row = "".join(i(nint_away(v), 9) for v in r.miles) + i(r.records, 10)
        if vaskids:
            out.lsl.append(a(e.vask, 8) + " " + a(e.survey_id, 8) + row)
        else:
            out.lsl.append(a(e.survey_id, 8) + row)
        inst_miles = [f32(s + v) for s, v in zip(inst_miles, r.miles)]
        inst_tenths = [s + v for s, v in zip(inst_tenths, r.tenths)]
        inst_count += 1
        inst_records += r.records

    if hits == 0:
        out.lsl.append(" No data with these criteria found")
        out.lss.append(" No data with these criteria found")
        out.mgn.append(end_line(139))
        out.mgn.append(limits_line(search_box, found_box, 139, 0, 0))
        out.fin = "END   No data with these criteria found"
        return out

    out.lsl.extend(totals_lines(inst_prev, inst_count, inst_miles, inst_records))
    out.compare_miles(inst_prev.strip(), inst_miles, inst_tenths)
    grand_miles = [f32(g + s) for g, s in zip(grand_miles, inst_miles)]
    grand_tenths = [g + s for g, s in zip(grand_tenths, inst_tenths)]
    grand_count += inst_count
    grand_records += inst_records
    out.compare_miles("grand totals", grand_miles, grand_tenths)
    row = "".join(i(nint_away(v), 9) for v in grand_miles) + i(grand_records, 10)
    out.lss.extend(["-" * 93, "Grand Totals" + " " * 12 + i(grand_count, 5) + row, "", ""])
    if vaskids:
        out.lsl.extend(["", "-" * 81, " " * 12 + i(grand_count, 5) + row, "", ""])
    else:
        out.lsl.extend(["", "-" * 72, "   " + i(grand_count, 5) + row, "", ""])
    mb = max(f32(f32(f32(float(grand_records)) * 121) / 1000000), f32(0.11))
    out.watch_rounding("megabytes x 10", mb * 10, 0.5)
    est = f(mb, 6, 1) + " Megabytes needed to store " + "standard MGD77 data from this SEARCH"
    out.lsl.append(" " + est)
    out.lss.append(" " + est)
    out.mgn.append(end_line(139))
    if not crit.polygons:
        found_box.copy_from(search_box)
    out.mgn.append(limits_line(search_box, found_box, 139, 0, 0, " " + "".join(union)))
    out.fin = "END   " + est
    return out
