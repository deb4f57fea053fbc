#!/usr/bin/python3
# Reference table for the fixed-point writing of numbers, computed with decimal.
#
# Each line: the double's bits (16 hex digits), the decimals, the fixed text
# with "." as the point, and the bits of the rounded number read back.
# The rule: the exact decimal value of the double, rounded half up to 17
# significant digits, then rounded half up to the decimals. A writing that
# rounds to zero carries no sign. The values are drawn with a fixed seed, so
# the table is the same at every run.
import math
import random
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 2000


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def writing(x, dec):
    d = abs(Decimal(x))
    if d != 0:
        d = d.quantize(Decimal((0, (1,), d.adjusted() - 16)), rounding=ROUND_HALF_UP)
    q = d.quantize(Decimal((0, (1,), -dec)), rounding=ROUND_HALF_UP)
    negative = x < 0 and q != 0
    text = ('-' if negative else '') + format(q, 'f')
    rounded = float(-q if negative else q)
    return text, rounded


def values(rng):
    out = [0.0, -0.0, 2.5, -1.5, 0.125, 1.115, 1.005, 0.004, 1250.0, 49.0, 12.3, 12.5,
           1 / 3, 2 / 3, 0.1, 0.2, 0.3, 0.05, 0.15, 0.25, 0.35, 0.45, 2.675, 1.45, 99.5,
           999.96, 9.995, 0.96, 1e300, 5e-324, 2.2250738585072014e-308,
           2.2250738585072009e-308, 1.7976931348623157e308, 1e15, 1e16, 1e17, 1e22,
           1e23, 123456.789, 12345678901.0, 0.0000000001]
    out += [float(2 ** 53), float(2 ** 53 - 1), float(2 ** 53 + 2), float(2 ** 63),
            float(2 ** 64), float(2 ** 64 + 4096)]
    # Powers of two across the whole range, and powers of ten with their
    # neighbours.
    out += [math.ldexp(1.0, e) for e in range(-1074, 1024, 7)]
    for e in range(-323, 309, 3):
        p = float('1e%d' % e)
        out += [p, math.nextafter(p, 0.0), math.nextafter(p, math.inf)]
    # Halves at every decimal place: digits ending in 5, scaled by 10^j, and
    # the doubles on either side of them.
    for _ in range(500):
        n = rng.randrange(0, 10 ** rng.randint(1, 8))
        j = rng.randint(-18, 6)
        t = float('%d5e%d' % (n, j))
        out.append(t)
        if rng.random() < 0.3:
            out.append(math.nextafter(t, math.inf))
            out.append(math.nextafter(t, 0.0))
    # Eighths and halves, exact in binary.
    out += [rng.randrange(0, 100000) / 8 for _ in range(200)]
    out += [rng.randrange(0, 10 ** 9) + 0.5 for _ in range(100)]
    # Money-like values and short decimals.
    out += [rng.randrange(0, 10 ** rng.randint(1, 12)) / 10 ** rng.randint(1, 6) for _ in range(500)]
    # Integers, small and large.
    out += [float(rng.randrange(0, 10 ** rng.randint(1, 22))) for _ in range(200)]
    # Uniform magnitudes over many decades.
    out += [rng.random() * 10 ** rng.randint(-40, 40) for _ in range(500)]
    # Random bit patterns: every exponent, subnormals included.
    while len(out) < 3600:
        x = from_bits(rng.getrandbits(64))
        if math.isfinite(x):
            out.append(x)
    for _ in range(100):
        out.append(from_bits(rng.getrandbits(52)))
    # Negative copies of about half of them.
    out += [-x for x in out if rng.random() < 0.5]
    return out


def main():
    rng = random.Random(20240611)
    vals = values(rng)
    lines = []
    for i, x in enumerate(vals):
        decs = list(range(-3, 16))
        if i < 60 or i % 37 == 0:
            decs += [-400, -309, -308, -20, 16, 17, 18, 20, 30, 100, 324, 330, 340, 400]
        for dec in decs:
            text, rounded = writing(x, dec)
            lines.append('%016x %d %s %016x' % (bits(x), dec, text, bits(rounded)))
    sys.stdout.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
