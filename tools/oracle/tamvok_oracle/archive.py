"""The sample archive as its manifest describes it, checked against the inventory files."""

import json
import os
import struct


class HydWykEntry:
    pass


class TrkEntry:
    pass


class NavPoint:
    pass


class Area:
    pass


class Inventory:
    def __init__(self):
        self.entries = {}

    def entry(self, loc):
        if loc not in self.entries:
            raise KeyError("no survey entry at location %d" % loc)
        return self.entries[loc]


class ArchiveMismatch(Exception):
    """The manifest and the file it describes disagree."""


def _pad(text, width):
    return text[:width].ljust(width)


def load_database(top, dbid):
    with open(os.path.join(top, "manifest", dbid + ".json"), encoding="latin-1") as fh:
        m = json.load(fh)
    inv = Inventory()
    inv.dbid = dbid
    h = m["inventory_header"]
    inv.loceof = h["loceof"]
    inv.loc1stvask = h["loc1stVask"]
    inv.date_sorted = h["DateSorted"]
    inv.version = h["Version"]
    inv.path = os.path.join(top, m["inventory"])
    record = 24 if dbid[:3] == "trk" else 12
    inv.record_count = os.path.getsize(inv.path) // record
    if dbid[:3] == "trk":
        inv.loc1stinst = h["loc1stInst"]
        for s in m["surveys"]:
            inv.entries[s["loc"]] = _trk_entry(s)
    else:
        inv.loc1stship = h["loc1stship"]
        for s in m["surveys"]:
            inv.entries[s["loc"]] = _hydwyk_entry(s)
    inv.areas = []
    for ar in m.get("areas", []):
        area = Area()
        area.key = ar["key"]
        area.count = ar["count_word"]
        area.vertices = [tuple(v) for v in ar["vertices"]]
        area.list_file = os.path.join(top, ar["list_file"])
        area.locations = ar["locations"]
        inv.areas.append(area)
    inv.area_file = os.path.join(top, m["area_file"]) if m.get("area_file") else None
    inv.lists = [os.path.join(top, p) for p in m.get("lists", [])]
    inv.manifest = m
    return inv


def _hydwyk_entry(s):
    e = HydWykEntry()
    e.loc = s["loc"]
    e.word1 = s["links"]["word1"]
    e.chain = s["links"]["chain"]
    e.skip = s["links"]["skip"]
    e.ident = _pad(s["number"], 8)
    e.survey_id = _pad(s["survey_id"], 8)
    e.add_date = s["add_date"]
    e.voldir = _pad(s["voldir"], 4)
    e.params = _pad(s["parameter_codes"], 12)
    e.voldir2 = _pad(s["voldir2"], 4)
    e.total = s["total_points"]
    e.counts = list(s["counts"])
    b = s["box"]
    e.limits = [b["north_cdeg"], b["south_cdeg"], b["west_cdeg"], b["east_cdeg"],
                b["first_year"], b["last_year"]]
    n = s["nav_summary"]
    e.v13 = [n["value1"], n["value2"], n["nav_segments"], n["nav_points"], n["min_depth"],
             n["max_depth"]]
    x = s["extent"]
    e.v14 = [x["north_cdeg"], x["south_cdeg"], x["west_cdeg"], x["east_cdeg"],
             x["datum_shift_lat"], x["datum_shift_lon"]]
    e.header = [_pad(ln, 80) for ln in s["header"]]
    e.nav = [(p[0], p[2], p[3]) for p in s["nav"]]
    e.raw = s
    return e


def _trk_entry(s):
    e = TrkEntry()
    e.loc = s["loc"]
    w = s["words"]
    e.chain = w["chain"]
    e.skip = w["skip"]
    e.date = w["survey_date"]
    e.vask = _pad(s["vask"], 8)
    e.survey_id = _pad(s["survey_id"], 8)
    e.counts = [s["record_count1"]] + list(s["record_counts"])
    e.mileages = [s["mileage1"]] + list(s["mileages"])
    e.params = _pad(s["parameter_codes"], 12)
    e.voldir = _pad(s["voldir"], 4)
    lim = s["limits"]
    e.limits = [lim["north_deg"], lim["south_deg"], lim["west_deg"], lim["east_deg"],
                lim["first_year"], lim["last_year"]]
    e.mask = _pad(s["record_mask"], 20)
    e.institution = _pad(s["institution"], 24)
    e.squares = list(s["squares"])
    e.square_count = len(e.squares)
    e.header = [_pad(ln, 80) for ln in s["header"]]
    e.nav = []
    for p in s["nav"]:
        q = NavPoint()
        q.time, q.flags, q.seglen, q.lat, q.lon, q.record = p
        e.nav.append(q)
    e.raw = s
    return e


def check_against_inventory(inv):
    """Reads the inventory file by the documented layout and compares it with the manifest;
    returns a list of disagreements."""
    problems = []
    with open(inv.path, "rb") as fh:
        data = fh.read()
    trk = inv.dbid[:3] == "trk"
    rec = 24 if trk else 12

    def at(r, b, n):
        off = (r - 1) * rec + (b - 1)
        if off + n > len(data):
            raise ArchiveMismatch("read beyond the end of %s at record %d" % (inv.path, r))
        return data[off:off + n]

    def i32(r, b):
        return struct.unpack("<i", at(r, b, 4))[0]

    def i16s(r, b, n):
        return list(struct.unpack("<%dh" % n, at(r, b, 2 * n)))

    def text(r, b, n):
        return at(r, b, n).decode("latin-1")

    def check(what, got, want):
        if got != want:
            problems.append("%s: file %r, manifest %r" % (what, got, want))

    if trk:
        check("loceof", i32(1, 1), inv.loceof)
        check("loc1stVask", i32(1, 5), inv.loc1stvask)
        check("loc1stInst", i32(1, 9), inv.loc1stinst)
        check("Version", i32(1, 13), inv.version)
        check("DateSorted", i32(1, 17), inv.date_sorted)
    else:
        check("loceof", i32(1, 1), inv.loceof)
        check("loc1stVask", i32(1, 5), inv.loc1stvask)
        check("DateSorted", i32(1, 9), inv.date_sorted)
        check("Version", i32(2, 1), inv.version)
        check("loc1stship", i32(2, 5), inv.loc1stship)
    for loc, e in sorted(inv.entries.items()):
        tag = "%s loc %d" % (inv.dbid, loc)
        if trk:
            words = [i32(loc, 1 + 4 * k) for k in range(6)]
            check(tag + " chain", words[2], e.chain)
            check(tag + " skip", words[4], e.skip)
            check(tag + " date", words[5], e.date)
            check(tag + " vask", text(loc + 1, 1, 8), e.vask)
            check(tag + " survey id", text(loc + 1, 9, 8), e.survey_id)
            check(tag + " count 1", i32(loc + 1, 17), e.counts[0])
            check(tag + " mileage 1", i32(loc + 1, 21), e.mileages[0])
            check(tag + " params", text(loc + 2, 1, 12), e.params)
            check(tag + " voldir", text(loc + 2, 13, 4), e.voldir)
            check(tag + " limits", i16s(loc + 3, 1, 6), e.limits)
            pairs = [i32(loc + 4, 1 + 4 * k) for k in range(10)]
            check(tag + " counts", pairs[0::2], e.counts[1:])
            check(tag + " mileages", pairs[1::2], e.mileages[1:])
            check(tag + " mask", text(loc + 6, 1, 20), e.mask)
            check(tag + " institution", text(loc + 7, 1, 24), e.institution)
            n = i16s(loc + 8, 1, 1)[0]
            check(tag + " squares", i16s(loc + 8, 3, 30)[:n], e.squares)
            hdr = text(loc + 11, 1, 1920)
            check(tag + " header", [hdr[k * 80:(k + 1) * 80] for k in range(24)], e.header)
            r = loc + 91
            got = []
            while True:
                flags = text(r, 5, 6)
                if flags == "999999":
                    break
                got.append((i32(r, 1), flags, i16s(r, 11, 1)[0], i32(r, 13), i32(r, 17),
                            i32(r, 21)))
                r += 1
            want = [(p.time, p.flags, p.seglen, p.lat, p.lon, p.record) for p in e.nav]
            check(tag + " navigation", got, want)
        else:
            check(tag + " chain", i32(loc, 5), e.chain)
            check(tag + " skip", i32(loc, 9), e.skip)
            check(tag + " id", text(loc + 1, 1, 8), e.ident)
            check(tag + " survey id", text(loc + 2, 1, 8), e.survey_id)
            check(tag + " add date", i32(loc + 2, 9), e.add_date)
            check(tag + " voldir", text(loc + 3, 9, 4), e.voldir)
            check(tag + " params", text(loc + 4, 1, 12), e.params)
            if inv.dbid[:3] == "hyd":
                check(tag + " voldir2", text(loc + 6, 1, 4), e.voldir2)
            check(tag + " total", i32(loc + 6, 9), e.total)
            check(tag + " counts", [i32(loc + 7 + k // 3, 1 + 4 * (k % 3)) for k in range(12)],
                  e.counts)
            check(tag + " loc+12", i16s(loc + 12, 1, 6), e.limits)
            check(tag + " loc+13", i16s(loc + 13, 1, 6), e.v13)
            check(tag + " loc+14", i16s(loc + 14, 1, 6), e.v14)
            hdr = text(loc + 15, 1, 1920)
            check(tag + " header", [hdr[k * 80:(k + 1) * 80] for k in range(24)], e.header)
            n = e.v13[3]
            got = [(i16s(loc + 175 + k, 1, 1)[0], i32(loc + 175 + k, 5), i32(loc + 175 + k, 9))
                   for k in range(n)]
            check(tag + " navigation", got, e.nav)
    return problems


def read_text_lines(path):
    with open(path, "rb") as fh:
        data = fh.read().decode("latin-1")
    return [ln[:-1] if ln.endswith("\r") else ln for ln in data.split("\n") if ln != ""] \
        if data else []
