"""Checks that a criteria file is laid out as the front-end writes it."""

import re

GROUPS = [
    ("TYPE", "TYPE OF DATA", "+"),
    ("SUBS", "SUBSET OF: ", "+"),
    ("PARA", "PARAMETERS SURVEYED:", "+-"),
    ("SOUR", "SOURCES:", "+-"),
    ("COUN", "COUNTRIES:", "+-"),
    ("PROJ", "PROJECT WORDS:", "+"),
    ("PLAT", "PLATFORM WORDS", "+"),
    ("VASK", "VASK NUMBERS:", "+-"),
    ("SURV", "SURVEY IDs:", "+-"),
    ("POLY", "POLYGONS:", "+"),
    ("YEAR", "YEAR OF SURVEY: ", "+"),
    ("DATE", "DATE OF SURVEY: ", "+-"),
    ("SCAL", "SCALE OF SURVEYS: ", "+"),
    ("CLSD", "CLSDATA CODES: ", "+"),
    ("CLSM", "CLSMETA CODES: ", "+"),
]
TYPES = ("ANALOG DATA", "DIGITAL DATA (DEFAULT)", "BOTH ANALOG AND DIGITAL DATA",
         "INCLUDE DATA NOT AT VASK", "ONLY DATA NOT AT VASK", "INCLUDE REJECTED DATA",
         "ONLY REJECTED DATA")


def check(data, key, dbid, dbname):
    problems = []
    text = data.decode("latin-1")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        problems.append("lines must end in CR LF")
    lines = text.split("\r\n")[:-1]
    if not re.fullmatch(r"[A-Z0-9_]{1,8}", key):
        problems.append("key %r is not 1-8 of A-Z, 0-9, _" % key)
    head = ["+KEY", key, "+TITLE: ", None, "+DATABASE: ", dbid + ":" + dbname]
    for k, want in enumerate(head):
        if want is not None and lines[k] != want:
            problems.append("line %d is %r, not %r" % (k + 1, lines[k], want))
    if len(lines[3]) > 24:
        problems.append("title longer than 24 characters")
    k = 6
    last = -1
    while lines[k] != "+END OF CRITERIA":
        flag, rest = lines[k][0], lines[k][1:]
        k += 1
        found = [n for n, (code, label, flags) in enumerate(GROUPS) if rest[:4] == code]
        if not found:
            problems.append("unknown group line %r" % lines[k - 1])
            break
        n = found[0]
        code, label, flags = GROUPS[n]
        if n <= last:
            problems.append("group %s out of order" % code)
        last = n
        if flag not in flags:
            problems.append("flag %r not written for %s" % (flag, code))
        if code == "SUBS":
            if not rest.startswith(label) or not rest.endswith("/"):
                problems.append("subset line must name the folder with a trailing /")
        elif rest != label:
            problems.append("label %r, not %r" % (rest, label))
        if code == "COUN" and dbid[:3] != "wyk":
            problems.append("countries are written for Wyk databases only")
        if code == "TYPE":
            if lines[k] not in TYPES:
                problems.append("type phrase %r" % lines[k])
            k += 1
        elif code in ("SUBS", "PARA", "YEAR", "DATE", "SCAL"):
            value = lines[k]
            k += 1
            pattern = {"SUBS": r"[A-Z0-9_]{1,8}", "PARA": r"[01]{12}", "YEAR": r"\d{4}-\d{4}",
                       "DATE": r"\d{8}-\d{8}", "SCAL": r"\d+ \d+"}[code]
            if not re.fullmatch(pattern, value):
                problems.append("%s value %r" % (code, value))
        elif code in ("SOUR", "COUN"):
            while lines[k] != "9999":
                k += 1
            k += 1
        elif code in ("PROJ", "PLAT"):
            n_words = 0
            while lines[k] != "999999999999":
                n_words += 1
                k += 1
            k += 1
            if n_words > 3:
                problems.append("more than 3 words")
        elif code in ("VASK", "SURV"):
            while lines[k] != "99999999":
                k += 1
            k += 1
        elif code == "POLY":
            while True:
                ln = lines[k]
                k += 1
                if ln == "+99.000 +999.000 END OF POLYGON":
                    if lines[k] == "+99.000 +999.000 END OF POLYGONS":
                        k += 1
                        break
                    continue
                lat, lon = float(ln[0:7]), float(ln[7:16])
                if len(ln) != 16 or ln != "%7.3f%9.3f" % (lat, lon):
                    problems.append("vertex line %r" % ln)
        elif code in ("CLSD", "CLSM"):
            k += 8 if code == "CLSD" else 6
    if k != len(lines) - 1:
        problems.append("lines after the end line")
    return problems
