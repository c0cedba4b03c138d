#!/usr/bin/env python3
"""Writes the expected output files of every search case from the sample archive.

    tools/oracle/make_expected.py DIR

DIR is an archive written by `tamvok-sample DIR --size small`. For each case of
tools/oracle/cases.txt the criteria file search_workers/tests/cases/<CASE>/<CASE>.cri is read
and the files a correct search worker writes are put into .../<CASE>/expected/.
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from tamvok_oracle import (  # noqa: E402
    archive, areas, criteria, geometry, hydwyk, layout, trackline)

REPO = os.path.dirname(os.path.dirname(HERE))
CASES_DIR = os.path.join(REPO, "search_workers", "tests", "cases")
WORKERS = {"hyd": "zidorez", "wyk": "wsearch", "trk": "tsearch"}
HEADER_EXT = {"hyd": ".h93", "wyk": ".h04", "trk": ".h77"}


def read_cases(path):
    cases = []
    with open(path, encoding="ascii") as fh:
        for line in fh:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            case, dbid, id_type, depends = line.split()
            cases.append((case, dbid, id_type, depends))
    return cases


def database_names(top):
    """[Database] names of the archive's initialisation file, by lower-case id."""
    names = {}
    section = None
    for line in archive.read_text_lines(os.path.join(top, "software", "tamvok_.ini")):
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]").lower()
        elif section == "database" and "=" in line:
            key, value = line.split("=", 1)
            names[key.strip().lower()] = value.strip()
    return names


def run_case(top, case, dbid, id_type, today, inventories, results, notes):
    kind = dbid[:3]
    worker = WORKERS[kind]
    inv = inventories[dbid]
    with open(os.path.join(CASES_DIR, case, case + ".cri"), "rb") as fh:
        cri = fh.read()
    bad = layout.check(cri, case, dbid, database_names(top)[dbid])
    if bad:
        sys.exit("%s.cri is not laid out as the front-end writes it:\n  %s"
                 % (case, "\n  ".join(bad)))
    geometry.MARGIN.__init__()
    crit = criteria.parse(cri, worker, dbid, case, today, lambda key: results.get(key))
    area_locations = None
    problems = []
    if crit.flags["POLY"] == "+" and crit.flags["SUBS"] != "+":
        area_locations = areas.get_areas_file(inv, crit.polygons, problems)
    if kind == "trk":
        out = trackline.run(inv, crit, id_type, today, area_locations)
    else:
        cod = os.path.join(top, "inventory", dbid + ".cod")
        names = archive.read_text_lines(cod) if kind == "wyk" else []
        out = hydwyk.run(worker, inv, crit, names, today, area_locations)
        if area_locations is not None:
            plain = hydwyk.run(worker, inv, crit, names, today, None)
            if plain.mgn != out.mgn:
                problems.append("the area list gives other hits than the whole inventory")
    if area_locations is not None and kind == "trk":
        plain = trackline.run(inv, crit, id_type, today, None)
        if plain.mgn != out.mgn:
            problems.append("the area list gives other hits than the whole inventory")
    files = out.files(case, HEADER_EXT[kind])
    problems.extend(check_files(files, case, kind, out.hits))
    results[case] = files[case + ".mgn"]
    hits = out.hits
    problems.extend("printed value near a rounding step: " + c for c in out.close_calls)
    margin = geometry.MARGIN.closest
    notes.append((case, dbid, hits, margin, area_locations is not None, problems, out.halves))
    return files


def check_files(files, case, kind, hits):
    """The fixed widths every written file must keep."""
    bad = []
    width = 139 if kind == "trk" else 135
    for name, data in files.items():
        if data and not data.endswith(b"\r\n"):
            bad.append("%s does not end with CR LF" % name)
    lines = files[case + ".mgn"].decode("latin-1").split("\r\n")[:-1]
    for n, line in enumerate(lines, start=1):
        short_limits = kind == "trk" and hits == 0 and n == len(lines)
        if len(line) != (70 if short_limits else width):
            bad.append("%s.mgn line %d is %d long" % (case, n, len(line)))
    if len(files[case + HEADER_EXT[kind]]) != 1968 * hits:
        bad.append("header file is not 1968 bytes per hit")
    return bad


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("archive", help="folder of a small sample archive")
    parser.add_argument("--today", type=int, help="date of the searches (default: the archive's)")
    parser.add_argument("--check-only", action="store_true", help="write nothing")
    args = parser.parse_args()
    top = os.path.abspath(args.archive)
    with open(os.path.join(top, "manifest", "archive.json"), encoding="ascii") as fh:
        meta = json.load(fh)
    if meta.get("size") != "small":
        sys.exit("%s is not a small sample archive" % top)
    today = args.today or meta["today"]
    inventories = {}
    for db in meta["databases"]:
        inv = archive.load_database(top, db["id"])
        mismatch = archive.check_against_inventory(inv)
        if mismatch:
            sys.exit("manifest and inventory of %s disagree:\n  %s"
                     % (db["id"], "\n  ".join(mismatch[:20])))
        inventories[db["id"]] = inv
    results = {}
    notes = []
    for case, dbid, id_type, depends in read_cases(os.path.join(HERE, "cases.txt")):
        if depends != "-" and depends not in results:
            sys.exit("%s depends on %s, which is not listed before it" % (case, depends))
        try:
            files = run_case(top, case, dbid, id_type, today, inventories, results, notes)
        except (criteria.CriteriaError, hydwyk.SearchError) as err:
            sys.exit("%s: the worker would stop: %s" % (case, err))
        if args.check_only:
            continue
        folder = os.path.join(CASES_DIR, case, "expected")
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as fh:
                fh.write(data)
    print("searches of %d (TAMVOK_TODAY=%d)" % (len(notes), today))
    for case, dbid, hits, margin, used_area, problems, halves in notes:
        total = len(inventories[dbid].entries)
        line = "  %-9s %s %3d of %3d hits" % (case, dbid, hits, total)
        if margin is not None:
            line += "  polygon margin %.4f deg" % margin
        if used_area:
            line += "  (area list)"
        if halves:
            line += "  %d mileages of exact halves" % halves
        print(line)
        for p in problems:
            print("    WARNING: " + p)


if __name__ == "__main__":
    main()
