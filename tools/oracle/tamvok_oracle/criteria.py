"""The criteria reader of the search workers: the criteria state and the echo that opens
both listings."""

import re

from . import geometry
from .fields import a, f, f32, i, real

GROUPS = ("SUBS", "SOUR", "PROJ", "PLAT", "VASK", "SURV", "YEAR", "POLY", "PARA", "DATE",
          "COUN", "SCAL", "CLSD", "CLSM")

PARAM_NAMES = {
    1: {"trk": " bathymetry", "hyd": " bathymetric soundings",
        "wyk": " shipborne soundings (single beam)"},
    2: " magnetics",
    3: " gravity",
    4: " single channel seismic reflection",
    5: " cdp seismic reflection",
    6: " side scan sonar",
    7: " seismic refraction",
    8: " multibeam bathymetry",
    9: " digital shot-pt navigation",
    10: " hydrographic features",
    11: " lidar bathymetry",
    12: " altimeter/satellite bathymetry",
}

HEADER_NAMES = {"trk": "MGD77", "hyd": "HYD93", "wyk": "WYK04", "aro": "ARO88"}

DEFAULT_PARAMS = {
    "trk": [1] * 9 + [0] * 3,
    "hyd": [1] + [0] * 8 + [1, 0, 0],
    "wyk": [1] + [0] * 6 + [1, 0, 1, 1, 1],
}

CLS_LABELS = ("    Classification:", "       Compartment:", "            Caveat:",
              "      Distribution:")

MAX_IDS = 1111


class CriteriaError(Exception):
    """A criteria file that the worker refuses: the completion message."""


class Criteria:
    def __init__(self, worker, dbid, key, today):
        self.worker = worker
        self.dbid = dbid
        self.kind = dbid[:3]
        self.key = key
        self.today = today
        self.type = "    "
        self.flags = {g: " " for g in GROUPS}
        self.flags["PARA"] = "+"
        self.params = list(DEFAULT_PARAMS[self.kind])
        self.sources = []  # 24-character names (trk, hyd)
        self.source_codes = []  # 8-character slots holding 4-character codes (wyk)
        self.countries = []
        self.proj_words = []
        self.plat_words = []
        self.vask_ids = []
        self.surv_ids = []
        self.polygons = []
        self.search_box = geometry.LimitsBox()
        self.squares = []
        self.subset_key = " " * 8
        self.subset_lines = None  # survey lines of the earlier results file
        self.title = " " * 24
        self.first_year, self.last_year = 0, 9999
        self.first_date, self.last_date = 0, 99999999
        self.smallest_scale, self.largest_scale = 0, 0
        self.clsd = ["*".ljust(12)] * 4
        self.clsm = ["*".ljust(12)] * 3
        self.maintainer = False
        self.echo = []  # lines as they stand in both listings

    # Lines through the listing routine: flag 1 puts an empty line first; every line is
    # written in free format, one blank before the text.
    def write_out(self, flag, text):
        if flag == 1:
            self.echo.append("")
        self.echo.append(" " + text)


def _fields(line):
    return line.split()


def _free_real(token):
    return real(token)


def parse(text, worker, dbid, key, today, earlier_results):
    """Reads a criteria file (bytes) as the worker's reader does. earlier_results(key) gives
    the bytes of the earlier search's results file or None."""
    c = Criteria(worker, dbid, key, today)
    lines = text.decode("latin-1").split("\n")
    lines = [ln[:-1] if ln.endswith("\r") else ln for ln in lines]
    pos = 0

    def next_line():
        nonlocal pos
        if pos >= len(lines):
            raise CriteriaError("criteria file ends before its end line")
        ln = lines[pos]
        pos += 1
        return ln

    def read_list(width, terminator):
        out = []
        while True:
            ln = a(next_line(), width)
            if ln == a(terminator, width):
                return out
            out.append(ln)

    kind = c.kind
    while True:
        ln = a(next_line(), 5)
        flag, code = ln[0], ln[1:5]
        if code == "KEY ":
            file_key = a(next_line(), 8)
            if file_key != a(key, 8):
                raise CriteriaError("ERROR, Key Mismatch in .cri file")
        elif code == "TITL":
            c.title = a(next_line(), 24)
            y, m, d = today // 10000, today // 100 % 100, today % 100
            c.echo.append(" " + c.title + "  " + "* TAMVOK SEARCH *   KEY:" + a(key, 8) + "   "
                          + "%04d/%02d/%02d" % (y, m, d))
            if c.title[0] == "_":
                c.maintainer = True
        elif code == "DATA":
            dl = a(next_line(), 55)
            if dl[0:6] != a(dbid, 6):
                raise CriteriaError("ERROR, DATABASE Mismatch in .cri file")
            c.write_out(1, "  DATABASE: " + dl[7:55])
        elif code == "TYPE":
            c.type = a(next_line(), 4)
            t = c.type
            rejected = kind == "wyk" and worker == "wsearch"
            if t == "ANAL":
                c.write_out(1, " Searching for analog data only")
            elif t == "DIGI":
                c.write_out(1, " Searching for digital data only")
            elif t == "BOTH":
                c.write_out(1, " Searching for analog and digital data")
            elif t == "INCL":
                if worker != "zidorez":
                    c.flags["PARA"] = " "
                c.write_out(1, "  Searching for all data including Rejected Data" if rejected
                            else "  Searching for all data including data not at VASK")
            elif t == "ONLY":
                c.write_out(1, " Searching only for Rejected Data" if rejected
                            else " Searching only for data not at VASK")
        elif code == "SUBS":
            c.flags["SUBS"] = flag
            c.subset_key = a(next_line(), 8)
            c.write_out(1, "  SUBSET OF SEARCH: " + c.subset_key)
            earlier_key = c.subset_key.split(" ")[0]
            data = earlier_results(earlier_key)
            if data is None:
                raise CriteriaError("ERROR, Unable to open previous Search subset file")
            mgn = data.decode("latin-1").split("\r\n")
            npoly = abs(int(mgn[0][33:36]))
            k = 1
            for _ in range(npoly):
                while True:
                    pl = mgn[k]
                    k += 1
                    count, index = int(pl[18:21]), int(pl[21:24])
                    if index == abs(count):
                        break
            c.subset_lines = mgn[k:]
        elif code == "SOUR":
            c.flags["SOUR"] = flag
            head = {"trk": "SOURCES:", "aro": "PLATFORMS:", "wyk": "COVERAGE TYPES:"}
            if kind in head:
                c.write_out(1, (" INCLUDE " if flag == "+" else " EXCLUDE ") + head[kind])
            if kind in ("trk", "hyd"):
                for name in read_list(24, "9999"):
                    c.sources.append(name)
                    c.write_out(0, "  " + name)
            else:
                while True:
                    ln2 = a(next_line(), 20)
                    if a(ln2, 4) == "9999":
                        break
                    c.source_codes.append(a(ln2[0:4], 8))
                    c.write_out(0, "  " + ln2[0:4] + " " + ln2[5:20])
        elif code == "COUN":
            c.flags["COUN"] = flag
            c.write_out(1, " INCLUDE COUNTRIES:" if flag == "+" else " EXCLUDE COUNTRIES:")
            while True:
                ln2 = a(next_line(), 39)
                if ln2[0:2] == "99":
                    break
                c.countries.append(ln2[0:2])
                c.write_out(0, "  " + ln2[0:2] + " " + ln2[3:39])
        elif code in ("PROJ", "PLAT"):
            c.flags[code] = flag
            what = "Project Words" if code == "PROJ" else "Platform Words"
            c.write_out(1, (" INCLUDE " if flag == "+" else " EXCLUDE ") + what + " in "
                        + HEADER_NAMES[kind] + " Header:")
            words = read_list(12, "999999999999")
            for w in words:
                c.write_out(0, "  " + w)
            if code == "PROJ":
                c.proj_words = words
            else:
                c.plat_words = words
        elif code == "VASK":
            c.flags["VASK"] = flag
            c.write_out(1, " INCLUDE VASK IDS:" if flag == "+" else " EXCLUDE VASK IDS:")
            ids = []
            while True:
                if len(ids) == MAX_IDS:
                    if a(next_line(), 8) == "99999999":
                        break
                    raise CriteriaError(
                        "ERROR, Too Many VASK/WYK Numbers. Program Upgrade needed.")
                v = a(next_line(), 8)
                if v == "99999999":
                    break
                ids.append(v)
                c.write_out(0, " " + v)
            c.vask_ids = ids
        elif code == "SURV":
            c.flags["SURV"] = flag
            if kind == "wyk":
                head = "HERITAGE DOCUMENT NUMBERS:"
            else:
                head = "SURVEY IDS:"
            c.write_out(1, (" INCLUDE " if flag == "+" else " EXCLUDE ") + head)
            ids = []
            while True:
                if len(ids) == MAX_IDS:
                    if a(next_line(), 8) == "99999999":
                        break
                    raise CriteriaError("ERROR, Too Many IDs. Program Upgrade needed.")
                v = a(next_line(), 8)
                if v == "99999999":
                    break
                ids.append(v)
                c.write_out(0, "  " + v)
            c.surv_ids = ids
        elif code == "YEAR":
            c.flags["YEAR"] = flag
            yl = a(next_line(), 9)
            c.first_year, c.last_year = int(yl[0:4]), int(yl[5:9])
            c.write_out(1, "  INCLUDE DATA SURVEYED FROM " + i(c.first_year, 4) + " TO "
                        + i(c.last_year, 4))
        elif code == "POLY":
            c.flags["POLY"] = flag
            c.write_out(1, " POLYGON AREA(S):")
            pos = _ccpoly(c, lines, pos)
        elif code == "PARA":
            c.flags["PARA"] = flag
            c.write_out(1, " UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):" if flag == "+"
                        else " INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):")
            pl = a(next_line(), 12)
            c.params = [int(ch) for ch in pl]
            for k in range(12):
                if c.params[k] == 1:
                    name = PARAM_NAMES[k + 1]
                    if isinstance(name, dict):
                        name = name[kind]
                    c.write_out(0, name)
        elif code == "DATE":
            c.flags["DATE"] = flag
            dl = a(next_line(), 17)
            c.first_date, c.last_date = int(dl[0:8]), int(dl[9:17])

            def ymd(d):
                return "%4d/%02d/%02d" % (d // 10000, d // 100 % 100, d % 100)

            if flag in ("+", "-"):
                head = "  SURVEYS ADDED FROM " if flag == "+" else "  SURVEY CREATE DATE FROM "
                c.write_out(1, head + ymd(c.first_date) + " TO " + ymd(c.last_date))
        elif code == "SCAL":
            c.flags["SCAL"] = flag
            sl = next_line().split()
            c.smallest_scale, c.largest_scale = int(sl[0]), int(sl[1])
            c.write_out(1, "  SURVEY SCALE RANGE 1:" + str(c.smallest_scale) + " to 1:"
                        + str(c.largest_scale))
        elif code in ("CLSD", "CLSM"):
            c.flags[code] = flag
            n = 4 if code == "CLSD" else 3
            codes, texts = [], []
            for _ in range(n):
                codes.append(a(next_line(), 12))
                texts.append(a(next_line(), 160))
            c.write_out(1, "  DATA CLASSIFICATION/DISTRIBUTION CODES:" if code == "CLSD"
                        else "  METADATA CLASSIFICATION/DISTRIBUTION CODES:")
            for k in range(n):
                if codes[k] == "*".ljust(12):
                    continue
                captions = texts[k].split("|")[:-1]
                for m, cap in enumerate(captions):
                    c.write_out(0, (CLS_LABELS[k] if m == 0 else "").ljust(20) + cap)
            if code == "CLSD":
                c.clsd = codes
            else:
                c.clsm = codes
        elif code == "END ":
            c.write_out(1, "  " + "*" * 41)
            c.echo.append("")
            break
        elif code == "ERRO":
            raise CriteriaError("ERROR IN CRITERIA SELECTION FILE")
        else:
            raise CriteriaError("STOP! Unknown Criteria:" + code)

    if c.flags["VASK"] != " " or c.flags["SURV"] != " ":
        c.vask_ids = [v.upper() for v in c.vask_ids]
        c.surv_ids = [v.upper() for v in c.surv_ids]
        if dbid[:4] == "hydz" and c.flags["SURV"] != " ":
            c.surv_ids = [normalise_hydzuv_id(v) for v in c.surv_ids]
        c.vask_ids.sort(key=lambda s: s.encode("latin-1"))
        c.surv_ids.sort(key=lambda s: s.encode("latin-1"))
    return c


def _ccpoly(c, lines, pos):
    polys = []
    while True:
        box = geometry.LimitsBox()
        c.echo.append("")
        verts = []
        while True:
            ln = lines[pos]
            pos += 1
            tok = ln.split()
            lat, lon = _free_real(tok[0]), _free_real(tok[1])
            if lat > 98:
                break
            verts.append((lat, lon))
            c.write_out(0, "  " + f(lat, 7, 3) + f(lon, 8, 3))
        if not verts:
            geometry.fixpoly(polys)
            c.polygons = polys
            return pos
        for k, (lat, lon) in enumerate(verts):
            geometry.update_limits(lat, lon, box, k + 1)
        for k, (lat, lon) in enumerate(verts):
            geometry.update_limits(lat, lon, c.search_box, k + 1)
        geometry.tenid(box, c.squares)
        count = -len(verts) if box.flag else len(verts)
        polys.append(geometry.Polygon(f32(count), verts))


_INT_TOKEN = re.compile(r"^[+-]?\d+$")


def normalise_hydzuv_id(v):
    s = list(a(v, 8))
    if s[1] == "-":
        s[1] = "0"
    if s[0] == "F" and s[1] == "E":
        s[1] = "0"
        if s[2] == "-":
            s[2] = "0"
    rest = "".join(s[1:])
    suffix = ""
    for k, ch in enumerate(rest):
        if not ch.isdigit():
            suffix = rest[k:][:2]
            break
    token = re.split(r"[ ,/]+", rest.strip(" "), maxsplit=1)[0] if rest.strip() else ""
    if not _INT_TOKEN.match(token):
        return "".join(s)
    value = int(token)
    if not 0 <= value <= 32767:
        return "".join(s)
    return a(s[0] + "%05d" % value + suffix, 8)
