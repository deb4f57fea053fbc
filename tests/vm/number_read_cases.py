#!/usr/bin/python3
# Reference values for the number reader, computed with Python's float().
#
# float() converts a decimal text to the nearest double, as the reader must.
# Each line: a number text (no blanks inside) and the double it reads as, in
# float.hex() form; every zero as +0. Drawn with a fixed seed, so the table is
# the same at every run.
import math
import random
from fractions import Fraction

rng = random.Random(20240611)

def digits(n):
    return ''.join(rng.choice('0123456789') for _ in range(n))

texts = set()
for _ in range(4000):
    sign = rng.choice(['', '', '-', '+'])
    whole = digits(rng.randrange(0, 25))
    frac = digits(rng.randrange(0, 25))
    if not whole and not frac:
        whole = '0'
    text = sign + whole + ('.' + frac if frac or rng.random() < 0.2 else '')
    if rng.random() < 0.5:
        text += rng.choice('eE') + rng.choice(['', '-', '+']) + str(rng.randrange(0, 340))
    texts.add(text)
# Near the ends of the range: the largest and smallest doubles, subnormals,
# and just past either end.
for e in list(range(300, 312)) + list(range(-330, -300)):
    for m in ['1', '2.2250738585072014', '4.9406564584124654', '1.7976931348623157', '1.7976931348623159', '9.99']:
        texts.add(m + 'e' + str(e))
# Halfway cases between two doubles written out in full, and one unit of the
# last digit above and below them, where a reading that stops early rounds the
# wrong way.
for _ in range(300):
    x = rng.uniform(1, 2) * 2.0 ** rng.randrange(-60, 60)
    half = (Fraction(x) + Fraction(math.nextafter(x, math.inf))) / 2
    places = half.denominator.bit_length() - 1  # the denominator is 2^places
    scaled = half * 10 ** places
    assert scaled.denominator == 1
    for n in (scaled.numerator - 1, scaled.numerator, scaled.numerator + 1):
        s = str(n).rjust(places + 1, '0')
        texts.add(s[:len(s) - places] + '.' + s[len(s) - places:] if places else s)
for t in sorted(texts):
    v = float(t)
    if v == 0:
        v = 0.0
    print(t, v.hex())
