"""The survey matchers: one result letter per test."""


def _b(s):
    return s.encode("latin-1")


def paramat(flag, type_, selected, codes, worker):
    """codes: the survey's parameter codes, index 0 = parameter 1 (missing ones 0)."""
    only = (7, 8, 9) if worker == "wsearch" else (7, 8)
    passes_by_type = {
        "ANAL": (1, 3, 4, 6),
        "DIGI": (2, 3, 5, 6),
        "BOTH": (1, 2, 3, 4, 5, 6),
        "ONLY": only,
    }
    outcome = None
    for k in range(12):
        if selected[k] != 1:
            continue
        code = codes[k] if k < len(codes) else 0
        if type_ == "INCL":
            outcome = code != 0
        elif type_ in passes_by_type:
            outcome = code in passes_by_type[type_]
        if flag == "+" and outcome:
            return "y"
        if flag == "-" and outcome is False:
            return "n"
    if flag == "+":
        return "n"
    if flag == "-":
        return "y"
    return "y" if outcome else "n"


def idenmat(survey_id, flag, entries, wyk):
    for entry in entries:
        if wyk:
            s2, e2 = _b(survey_id[:2]), _b(entry[:2])
            if s2 < e2:
                return "S" if flag == "+" else "y"
            if s2 > e2:
                continue
            if entry[2:].strip() == "":
                return "y" if flag == "+" else "n"
        s8, e8 = _b(survey_id[:8].ljust(8)), _b(entry[:8].ljust(8))
        if s8 < e8:
            return "n" if flag == "+" else "y"
        if s8 == e8:
            return "y" if flag == "+" else ("n" if flag == "-" else " ")
    if wyk:
        return "X" if flag == "+" else "y"
    return "n" if flag == "+" else "y"


def survmat(survey_id, flag, entries, hydzuv):
    sid = survey_id[:8].ljust(8)
    for entry in entries:
        equal = entry == sid
        if hydzuv and len(entry.rstrip(" ")) == 6 and entry[:6] == sid[:6]:
            equal = True
        if equal:
            return "y" if flag == "+" else ("n" if flag == "-" else " ")
        if _b(entry) > _b(sid):
            break
    return "n" if flag == "+" else "y"


def cntrymat(field, flag, countries):
    if field[:2] in countries:
        return "y" if flag == "+" else "n"
    return "n" if flag == "+" else "y"


def sourcemat(source, flag, sources):
    src = _b(source[:24].ljust(24))
    for entry in sources:
        e = _b(entry)
        if e > src:
            return "S" if flag == "+" else "y"
        if e == src:
            return "y" if flag == "+" else "n"
    return "X" if flag == "+" else "y"


HEADMAT_FIELDS = {
    ("PROJ", "trk"): (3, 1, 58),
    ("PROJ", "aro"): (3, 1, 78),
    ("PROJ", "hyd"): (3, 1, 29),
    ("PROJ", "wyk"): (5, 15, 66),
    ("PLAT", "trk"): (2, 19, 39),
    ("PLAT", "aro"): (2, 19, 39),
    ("PLAT", "hyd"): (2, 19, 39),
    ("PLAT", "wyk"): (2, 37, 71),
}


def headmat(kind, db_kind, words, flag, header):
    line, c1, c2 = HEADMAT_FIELDS[(kind, db_kind)]
    text = header[line - 1][c1 - 1:c2].ljust(78)
    if kind == "PROJ" and db_kind == "wyk" and words:
        first = words[0].rstrip(" ")
        if first == "*" and text[:8].strip() != "":
            return "y"
        if first == "-" and text[:8].strip() == "":
            return "y"
    used = text.rstrip(" ")
    low = used.lower()
    for w in words:
        word = w.rstrip(" ").lower()
        n = len(word)
        for start in range(0, len(used) - n + 1):
            if low[start:start + n] == word:
                return "y" if flag == "+" else "n"
    return "n" if flag == "+" else "y"


def par_pp(type_, code):
    rows = {
        1: (1, type_ not in ("DIGI", "ONLY")),
        2: (1, type_ not in ("ANAL", "ONLY")),
        3: (1, type_ != "ONLY"),
        4: (2, type_ not in ("DIGI", "ONLY")),
        5: (2, type_ not in ("ANAL", "ONLY")),
        6: (2, type_ != "ONLY"),
        7: (3, type_ in ("INCL", "ONLY")),
        8: (4, type_ in ("INCL", "ONLY")),
    }
    if code in rows and rows[code][1]:
        return rows[code][0]
    return 0


TRK_GROUPS = {2: (1, 8), 5: (4, 5, 9), 6: (6, 7)}


def param_pp(type_, selected, codes, db_kind):
    """Six parameter flags of a trackline or ARO88 survey line; codes index 0 = parameter 1."""
    pp = [1, 0, 0, 0, 0, 0]

    def code(p):
        return codes[p - 1] if p - 1 < len(codes) else 0

    if db_kind == "trk":
        pp[2] = par_pp(type_, code(2))
        pp[3] = par_pp(type_, code(3))
        for flag_no, params in TRK_GROUPS.items():
            chosen = [p for p in params if selected[p - 1] == 1]
            if chosen:
                pp[flag_no - 1] = max(par_pp(type_, code(p)) for p in chosen)
            else:
                group_codes = [code(p) for p in params]
                value = 0
                for row_code in range(1, 9):
                    if row_code in group_codes and par_pp(type_, row_code) != 0:
                        value = par_pp(type_, row_code)
                        break
                pp[flag_no - 1] = value
    elif db_kind == "aro":
        for k in range(5):
            pp[k + 1] = par_pp(type_, code(k + 1))
    return pp
