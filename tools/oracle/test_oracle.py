#!/usr/bin/env python3
"""The oracle's own routines against the worked examples of the search workers' rules."""

import os
import sys

sys.dont_write_bytecode = True
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tamvok_oracle import geometry, hydwyk, matchers, trackline  # noqa: E402
from tamvok_oracle.criteria import normalise_hydzuv_id  # noqa: E402
from tamvok_oracle.fields import f, i, nint_away, real  # noqa: E402


def box(n, s, w, e, flag=False):
    b = geometry.LimitsBox()
    b.n, b.s, b.w, b.e, b.flag = n, s, w, e, flag
    return b


class Fields(unittest.TestCase):
    def test_forms(self):
        self.assertEqual(i(-5, 3), " -5")
        self.assertEqual(i(12345, 3), "***")
        self.assertEqual(f(-12.5, 7, 3), "-12.500")
        self.assertEqual(f(189.75, 8, 3), " 189.750")
        self.assertEqual(nint_away(2.5), 3)
        self.assertEqual(nint_away(-2.5), -3)
        self.assertEqual(real("-170.250"), -170.25)


class Geometry(unittest.TestCase):
    RING = [(0, 170), (0, -170), (10, -170), (10, 170)]

    def test_poly_pt_ring_read_in_both_ways(self):
        self.assertTrue(geometry.poly_pt(4, self.RING, 5, 0))
        self.assertFalse(geometry.poly_pt(4, self.RING, 5, -175))
        dateline = [(0, 170), (0, 190), (10, 190), (10, 170)]
        self.assertTrue(geometry.poly_pt(-4, dateline, 5, -175))
        self.assertFalse(geometry.poly_pt(-4, dateline, 5, 0))

    def test_poly_pt_edges(self):
        square = [(0, 0), (0, 10), (10, 10), (10, 0)]
        self.assertFalse(geometry.poly_pt(4, square, 0, 5))
        self.assertTrue(geometry.poly_pt(4, square, 10, 5))

    def test_limits_intersect_across_180(self):
        self.assertTrue(geometry.limits_intersect(box(10, 0, 170, 190, True),
                                                  box(10, 0, -175, -170)))

    def test_update_limits_tracks(self):
        b = geometry.LimitsBox()
        for n, lon in enumerate((179, -179), start=1):
            geometry.update_limits(0, lon, b, n)
        self.assertEqual((b.w, b.e, b.flag), (179, 181, True))
        geometry.update_limits(0, -178, b, 3)
        self.assertEqual(b.e, 182)
        b = geometry.LimitsBox()
        for n, lon in enumerate((-1, 1, 179, -179), start=1):
            geometry.update_limits(0, lon, b, n)
        self.assertEqual((b.w, b.e, b.flag), (-180, 180, False))

    def test_fixpoly(self):
        polys = [geometry.Polygon(-4, [(0, 170), (0, -170)]), geometry.Polygon(2, [(0, -5)])]
        geometry.fixpoly(polys)
        self.assertEqual(polys[0].vertices[1], (0, 190))
        self.assertEqual(polys[1].vertices[0], (0, -5))

    def test_tenid(self):
        sq = []
        geometry.tenid(box(18, 12, 40, 45), sq)
        self.assertEqual(sq, [1104])
        sq = []
        geometry.tenid(box(20.005, 12, 40, 45), sq)
        self.assertEqual(sq, [1104])
        sq = []
        geometry.tenid(box(10, 0, 170, 190, True), sq)
        self.assertEqual(sq, [1017, 7017])
        self.assertEqual(geometry.square_number(-20, 40), 3104)


class Criteria(unittest.TestCase):
    def test_hydzuv_ids(self):
        self.assertEqual(normalise_hydzuv_id("H123"), "H00123  ")
        self.assertEqual(normalise_hydzuv_id("H-123"), "H00123  ")
        self.assertEqual(normalise_hydzuv_id("FE-45"), "F00045  ")
        self.assertEqual(normalise_hydzuv_id("H1234 A"), "H01234 A")
        self.assertEqual(normalise_hydzuv_id("H99999"), "H99999  ")


class Matchers(unittest.TestCase):
    def test_paramat(self):
        none = [0] * 12
        self.assertEqual(matchers.paramat("+", "DIGI", none, [2] * 12, "zidorez"), "n")
        self.assertEqual(matchers.paramat("-", "DIGI", none, [2] * 12, "zidorez"), "y")
        sel = [1] + [0] * 11
        self.assertEqual(matchers.paramat("+", "ONLY", sel, [9] + [0] * 11, "wsearch"), "y")
        self.assertEqual(matchers.paramat("+", "ONLY", sel, [9] + [0] * 11, "zidorez"), "n")

    def test_idenmat_wyk_blocks(self):
        codes = ["AB      ", "CD      "]
        self.assertEqual(matchers.idenmat("AA000001", "+", codes, True), "S")
        self.assertEqual(matchers.idenmat("AB000001", "+", codes, True), "y")
        self.assertEqual(matchers.idenmat("BZ000001", "+", codes, True), "S")
        self.assertEqual(matchers.idenmat("DA000001", "+", codes, True), "X")
        self.assertEqual(matchers.idenmat("X1      ", "-", ["X1      "], False), "n")
        self.assertEqual(matchers.idenmat("X2      ", "-", ["X1      "], False), "y")

    def test_survmat_six_characters(self):
        self.assertEqual(matchers.survmat("H12345A ", "+", ["H12345  "], True), "y")
        self.assertEqual(matchers.survmat("H12345  ", "+", ["H12345  "], True), "y")

    def test_sourcemat(self):
        src = ["ALPHA".ljust(24), "GAMMA".ljust(24)]
        self.assertEqual(matchers.sourcemat("BETA", "+", src), "S")
        self.assertEqual(matchers.sourcemat("GAMMA", "+", src), "y")
        self.assertEqual(matchers.sourcemat("ZETA", "+", src), "X")

    def test_headmat(self):
        header = [" " * 80] * 24
        header[2] = "OPR CORAL REEF SURVEY".ljust(80)
        self.assertEqual(matchers.headmat("PROJ", "hyd", ["reef".ljust(12)], "+", header), "y")
        header[4] = " " * 80
        self.assertEqual(matchers.headmat("PROJ", "wyk", ["-".ljust(12)], "+", header), "y")

    def test_param_pp(self):
        codes = [4, 0, 0, 0, 0, 0, 0, 1, 0]
        self.assertEqual(matchers.param_pp("BOTH", [0] * 12, codes, "trk")[1], 1)
        sel = [1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0]
        self.assertEqual(matchers.param_pp("BOTH", sel, codes, "trk")[1], 2)
        for t in ("ANAL", "DIGI", "BOTH"):
            self.assertEqual(matchers.par_pp(t, 7), 0)


class Drivers(unittest.TestCase):
    def test_zidorez_scales(self):
        self.assertEqual(hydwyk.zidorez_scales("1:10,000/1:2"), (10000, 2))
        self.assertEqual(hydwyk.zidorez_scales("10000/20000 "), (20000, 10000))
        self.assertEqual(hydwyk.zidorez_scales("1:5000/10000"), (10000, 5000))
        self.assertEqual(hydwyk.zidorez_scales("99999999999 "), (10000000, 0))

    def test_storage(self):
        self.assertEqual(f(hydwyk.storage_mb(1000)[0], 6, 1), "   0.1")
        self.assertEqual(f(hydwyk.storage_mb(10000000)[0], 6, 1), " 380.0")
        self.assertEqual(f(hydwyk.storage_mb(10000000)[1], 6, 1), " 140.0")

    def test_east_limit(self):
        self.assertEqual(trackline.east_limit(170, -170), 190)
        self.assertEqual(trackline.east_limit(170, 200), 200)
        self.assertEqual(trackline.east_limit(-80, -70), -70)


if __name__ == "__main__":
    unittest.main()
