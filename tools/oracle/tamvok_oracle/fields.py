"""Fixed-column fields (An, In, Fw.d, nX) and 32-bit real arithmetic."""

import math
import struct
from fractions import Fraction


def f32(x):
    """x rounded to the nearest 32-bit real."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def real(text):
    """A decimal number as a 32-bit real read from text: the nearest 32-bit real to the
    exact decimal value."""
    exact = Fraction(text.strip())
    if exact == 0:
        return 0.0
    near = f32(float(exact))
    best = near
    # The 32-bit neighbours of near; keep whichever is closest to the exact value.
    bits = struct.unpack("<I", struct.pack("<f", near))[0]
    for nb in (bits - 1, bits + 1):
        other = struct.unpack("<f", struct.pack("<I", nb & 0xFFFFFFFF))[0]
        if abs(Fraction(other) - exact) < abs(Fraction(best) - exact):
            best = other
    return best


def a(text, width):
    """An: text cut or blank-padded to width."""
    return text[:width].ljust(width)


def i(value, width):
    """In: integer right-justified; asterisks when it does not fit."""
    s = str(int(value))
    return "*" * width if len(s) > width else s.rjust(width)


def f(value, width, decimals):
    """Fw.d: real right-justified with d decimals; asterisks when it does not fit."""
    s = "%.*f" % (decimals, value)
    return "*" * width if len(s) > width else s.rjust(width)


def x(count):
    """nX: blanks."""
    return " " * count


def nint_away(value):
    """Nearest integer, halves away from zero."""
    r = math.floor(abs(value) + 0.5)
    return -r if value < 0 else r


def trunc(value):
    return int(value)


def read_int(text):
    """An integer field as a formatted read takes it: blanks around the digits are
    ignored; None when the field holds anything else."""
    s = text.strip()
    if not s:
        return 0
    body = s[1:] if s[0] in "+-" else s
    if not body.isdigit():
        return None
    return int(s)
