#!/usr/bin/env python3
"""Reference instants of rise, transit and set for risesettransit_test.cpp.

Written apart from the engine, step by step after the book's methods as the
engine uses them: chapter 15 with one correction pass and eq. 3.3 for the
interpolation, the low-accuracy sun of chapter 25, the moon of chapter 47,
nutation from the first 31 rows of Table 22.A, the observer on the spheroid
(chapter 11) and the moon's parallax (chapter 40), no delta T. Python 3 and
its standard library only.

Run it from anywhere:

    python3 tests/astro/risesettransit_reference.py

It prints one C++ table row per case, to paste into the test's table:

    // Tromso, 18.96 E: the equinox far north
    {kSun, At(2024, 3, 20), 69.65, -18.96, kRise, "2024-03-20 04:41:41"},  // .154

The comment after a row is the fraction of the second rounded away.

Python's floats are doubles and the engine computes in long double. The
two agreed to better than a microsecond on every case here, checked by
printing the engine's instants to the microsecond beside this script's;
still, a case is kept only when its fraction lies at least 20 ms away from
a half second, and the script says so and exits 1 if one does not. It also
exits 1, before printing anything, if its own steps miss one of the book's
worked examples for the sidereal time, nutation, sun and moon. A body that
does not rise or set that day gets nullptr as its instant.
"""

import datetime
import math
import sys

PI = math.pi
AU = 149597869.0

# --- Calendar, angles, sidereal time ----------------------------------------


def normalize(x):
    n = round(x * (1.0 / 360.0))  # ties to even, as the engine rounds
    r = x - 360 * n
    while r < 0:
        r += 360
    return r


def sin_deg(x):
    return math.sin(normalize(x) * PI * (1.0 / 180.0))


def cos_deg(x):
    return math.cos(normalize(x) * PI * (1.0 / 180.0))


def tan_deg(x):
    return math.tan(normalize(x) * PI * (1.0 / 180.0))


def to_deg(radians):
    return radians * 180.0 * (1.0 / PI)


def atan2_deg(y, x):
    return to_deg(math.atan2(y, x))


def asin_deg(x):
    return to_deg(math.atan2(x, math.sqrt(1 - x * x)))


def acos_deg(x):
    return to_deg(math.atan2(math.sqrt(1 - x * x), x))


def atan_deg(x):
    return to_deg(math.atan(x))


EPOCH = datetime.datetime(1899, 12, 30)


def date_time(year, month, day, hour=0, minute=0):
    """Days since 1899-12-30 00:00, the fraction being the time of day."""
    return (datetime.datetime(year, month, day, hour, minute) - EPOCH).total_seconds() / 86400.0


def julian_day(t):
    return t + 2415018.5


def centuries(t):
    return (julian_day(t) - 2451545.0) * (1.0 / 36525.0)


def sidereal_time(t):
    d = julian_day(t) - 2451545.0
    T = d * (1.0 / 36525.0)
    return normalize(280.46061837 + 360.98564736629 * d + T * T * (0.000387933 - T * (1.0 / 38710000.0)))


# --- Nutation and the equatorial step ---------------------------------------

# D, M, M', F, Omega; S, S1 in tenths; C, C1 in tenths (0.0001").
NUTATION = [
    (0, 0, 0, 0, 1, -171996, -1742, 92025, 89),
    (-2, 0, 0, 2, 2, -13187, -16, 5736, -31),
    (0, 0, 0, 2, 2, -2274, -2, 977, -5),
    (0, 0, 0, 0, 2, 2062, 2, -895, 5),
    (0, 1, 0, 0, 0, 1426, -34, 54, -1),
    (0, 0, 1, 0, 0, 712, 1, -7, 0),
    (-2, 1, 0, 2, 2, -517, 12, 224, -6),
    (0, 0, 0, 2, 1, -386, -4, 200, 0),
    (0, 0, 1, 2, 2, -301, 0, 129, -1),
    (-2, -1, 0, 2, 2, 217, -5, -95, 3),
    (-2, 0, 1, 0, 0, -158, 0, 0, 0),
    (-2, 0, 0, 2, 1, 129, 1, -70, 0),
    (0, 0, -1, 2, 2, 123, 0, -53, 0),
    (2, 0, 0, 0, 0, 63, 0, 0, 0),
    (0, 0, 1, 0, 1, 63, 1, -33, 0),
    (2, 0, -1, 2, 2, -59, 0, 26, 0),
    (0, 0, -1, 0, 1, -58, -1, 32, 0),
    (0, 0, 1, 2, 1, -51, 0, 27, 0),
    (-2, 0, 2, 0, 0, 48, 0, 0, 0),
    (0, 0, -2, 2, 1, 46, 0, -24, 0),
    (2, 0, 0, 2, 2, -38, 0, 16, 0),
    (0, 0, 2, 2, 2, -31, 0, 13, 0),
    (0, 0, 2, 0, 0, 29, 0, 0, 0),
    (-2, 0, 1, 2, 2, 29, 0, -12, 0),
    (0, 0, 0, 2, 0, 26, 0, 0, 0),
    (-2, 0, 0, 2, 0, -22, 0, 0, 0),
    (0, 0, -1, 2, 1, 21, 0, -10, 0),
    (0, 2, 0, 0, 0, 17, -1, 0, 0),
    (2, 0, -1, 0, 1, 16, 0, -8, 0),
    (-2, 2, 0, 2, 2, -16, 1, 7, 0),
    (0, 1, 0, 0, 1, -15, 0, 9, 0),
]


def nutation(t):
    """(dpsi, deps) in degrees and the true obliquity in degrees."""
    T = centuries(t)
    D = normalize(297.85036 + T * (445267.11148 + T * (-0.0019142 + T * (1.0 / 189474.0))))
    M = normalize(357.52772 + T * (35999.05034 + T * (-0.0001603 - T * (1.0 / 300000.0))))
    Mp = normalize(134.96298 + T * (477198.867398 + T * (0.0086972 + T * (1.0 / 56250.0))))
    F = normalize(93.27191 + T * (483202.017538 + T * (-0.0036825 + T * (1.0 / 327270.0))))
    Om = normalize(125.04452 + T * (-1934.136261 + T * (0.0020708 + T * (1.0 / 450000.0))))
    lon_sum = obl_sum = 0.0
    for d, m, mp, f, om, s, s1, c, c1 in NUTATION:
        arg = D * d + M * m + Mp * mp + F * f + Om * om
        lon_sum += sin_deg(arg) * (s + T * s1 * 0.1)
        obl_sum += cos_deg(arg) * (c + T * c1 * 0.1)
    dpsi = lon_sum * 0.0001 * (1.0 / 3600.0)
    deps = obl_sum * 0.0001 * (1.0 / 3600.0)
    eps0 = 84381.448 + T * (-46.815 + T * (-0.00059 + T * 0.001813))
    return dpsi, deps, eps0 * (1.0 / 3600.0) + deps


def equatorial(longitude, latitude, t):
    """(apparent longitude, right ascension, declination) from a position of date."""
    dpsi, _, eps = nutation(t)
    lam = normalize(longitude + dpsi)
    beta = latitude
    ra = atan2_deg(sin_deg(lam) * cos_deg(eps) - tan_deg(beta) * sin_deg(eps), cos_deg(lam))
    dec = asin_deg(sin_deg(beta) * cos_deg(eps) + cos_deg(beta) * sin_deg(eps) * sin_deg(lam))
    return lam, ra, dec


# --- The sun ----------------------------------------------------------------


def sun_position(t):
    """dict with longitude, distance (km), ra, dec."""
    T = centuries(t)
    L0 = 280.46645 + T * (36000.76983 + T * 0.0003032)
    e = 0.016708617 + T * (-0.000042037 - T * 0.0000001236)
    M = 357.5291 + T * (35999.0503 + T * (-0.0001559 - T * 0.00000048))
    C = (
        (1.9146 + T * (-0.004817 - T * 0.000014)) * sin_deg(M)
        + (0.019993 - 0.000101 * T) * sin_deg(2 * M)
        + 0.00029 * sin_deg(3 * M)
    )
    L = normalize(L0 + C)
    v = M + C
    R = 1.000001018 * (1 - e * e) / (1 + e * cos_deg(v))
    distance = R * AU
    Om = 125.04452 + T * (-1934.136261 + T * (0.0020708 + T * (1.0 / 450000.0)))
    Ra = distance * (1.0 / AU)
    lam = normalize(L - 0.00569 - 0.00478 * sin_deg(Om) - 0.0056916111 / Ra)
    lon, ra, dec = equatorial(lam, 0.0, t)
    return {"longitude": lon, "latitude": 0.0, "distance": distance, "ra": ra, "dec": dec}


# --- The moon ---------------------------------------------------------------

# D, M, M', F; longitude (0.000001 deg); distance (0.001 km). Table 47.A.
MOON_LR = [
    (0, 0, 1, 0, 6288774, -20905355),
    (2, 0, -1, 0, 1274027, -3699111),
    (2, 0, 0, 0, 658314, -2955968),
    (0, 0, 2, 0, 213618, -569925),
    (0, 1, 0, 0, -185116, 48888),
    (0, 0, 0, 2, -114332, -3149),
    (2, 0, -2, 0, 58793, 246158),
    (2, -1, -1, 0, 57066, -152138),
    (2, 0, 1, 0, 53322, -170733),
    (2, -1, 0, 0, 45758, -204586),
    (0, 1, -1, 0, -40923, -129620),
    (1, 0, 0, 0, -34720, 108743),
    (0, 1, 1, 0, -30383, 104755),
    (2, 0, 0, -2, 15327, 10321),
    (0, 0, 1, 2, -12528, 0),
    (0, 0, 1, -2, 10980, 79661),
    (4, 0, -1, 0, 10675, -34782),
    (0, 0, 3, 0, 10034, -23210),
    (4, 0, -2, 0, 8548, -21636),
    (2, 1, -1, 0, -7888, 24208),
    (2, 1, 0, 0, -6766, 30824),
    (1, 0, -1, 0, -5163, -8379),
    (1, 1, 0, 0, 4987, -16675),
    (2, -1, 1, 0, 4036, -12831),
    (2, 0, 2, 0, 3994, -10445),
    (4, 0, 0, 0, 3861, -11650),
    (2, 0, -3, 0, 3665, 14403),
    (0, 1, -2, 0, -2689, -7003),
    (2, 0, -1, 2, -2602, 0),
    (2, -1, -2, 0, 2390, 10056),
    (1, 0, 1, 0, -2348, 6322),
    (2, -2, 0, 0, 2236, -9884),
    (0, 1, 2, 0, -2120, 5751),
    (0, 2, 0, 0, -2069, 0),
    (2, -2, -1, 0, 2048, -4950),
    (2, 0, 1, -2, -1773, 4130),
    (2, 0, 0, 2, -1595, 0),
    (4, -1, -1, 0, 1215, -3958),
    (0, 0, 2, 2, -1110, 0),
    (3, 0, -1, 0, -892, 3258),
    (2, 1, 1, 0, -810, 2616),
    (4, -1, -2, 0, 759, -1897),
    (0, 2, -1, 0, -713, -2117),
    (2, 2, -1, 0, -700, 2354),
    (2, 1, -2, 0, 691, 0),
    (2, -1, 0, -2, 596, 0),
    (4, 0, 1, 0, 549, -1423),
    (0, 0, 4, 0, 537, -1117),
    (4, -1, 0, 0, 520, -1571),
    (1, 0, -2, 0, -487, -1739),
    (2, 1, 0, -2, -399, 0),
    (0, 0, 2, -2, -381, -4421),
    (1, 1, 1, 0, 351, 0),
    (3, 0, -2, 0, -340, 0),
    (4, 0, -3, 0, 330, 0),
    (2, -1, 2, 0, 327, 0),
    (0, 2, 1, 0, -323, 1165),
    (1, 1, -1, 0, 299, 0),
    (2, 0, 3, 0, 294, 0),
    (2, 0, -1, -2, 0, 8752),
]

# D, M, M', F; latitude (0.000001 deg). Table 47.B.
MOON_B = [
    (0, 0, 0, 1, 5128122),
    (0, 0, 1, 1, 280602),
    (0, 0, 1, -1, 277693),
    (2, 0, 0, -1, 173237),
    (2, 0, -1, 1, 55413),
    (2, 0, -1, -1, 46271),
    (2, 0, 0, 1, 32573),
    (0, 0, 2, 1, 17198),
    (2, 0, 1, -1, 9266),
    (0, 0, 2, -1, 8822),
    (2, -1, 0, -1, 8216),
    (2, 0, -2, -1, 4324),
    (2, 0, 1, 1, 4200),
    (2, 1, 0, -1, -3359),
    (2, -1, -1, 1, 2463),
    (2, -1, 0, 1, 2211),
    (2, -1, -1, -1, 2065),
    (0, 1, -1, -1, -1870),
    (4, 0, -1, -1, 1828),
    (0, 1, 0, 1, -1794),
    (0, 0, 0, 3, -1749),
    (0, 1, -1, 1, -1565),
    (1, 0, 0, 1, -1491),
    (0, 1, 1, 1, -1475),
    (0, 1, 1, -1, -1410),
    (0, 1, 0, -1, -1344),
    (1, 0, 0, -1, -1335),
    (0, 0, 3, 1, 1107),
    (4, 0, 0, -1, 1021),
    (4, 0, -1, 1, 833),
    (0, 0, 1, -3, 777),
    (4, 0, -2, 1, 671),
    (2, 0, 0, -3, 607),
    (2, 0, 2, -1, 596),
    (2, -1, 1, -1, 491),
    (2, 0, -2, 1, -451),
    (0, 0, 3, -1, 439),
    (2, 0, 2, 1, 422),
    (2, 0, -3, -1, 421),
    (2, 1, -1, 1, -366),
    (2, 1, 0, 1, -351),
    (4, 0, 0, 1, 331),
    (2, -1, 1, 1, 315),
    (2, -2, 0, -1, 302),
    (0, 0, 1, 3, -283),
    (2, 1, 1, -1, -229),
    (1, 1, 0, -1, 223),
    (1, 1, 0, 1, 223),
    (0, 1, -2, -1, -220),
    (2, 1, -1, -1, -220),
    (1, 0, 1, 1, -185),
    (2, -1, -2, -1, 181),
    (0, 1, 2, 1, -177),
    (4, 0, -2, -1, 176),
    (4, -1, -1, -1, 166),
    (1, 0, 1, -1, -164),
    (4, 0, 1, -1, 132),
    (1, 0, -1, -1, -119),
    (4, -1, 0, -1, 115),
    (2, -2, 0, 1, 107),
]


def moon_position(t):
    """dict with longitude, latitude, distance (km), ra, dec."""
    T = centuries(t)
    Lp = 218.3164591 + T * (481267.88134236 + T * (-0.0013268 + T * (1.0 / 538841.0 - T * (1.0 / 65194000.0))))
    D = 297.8502042 + T * (445267.1115168 + T * (-0.00163 + T * (1.0 / 545868.0 - T * (1.0 / 113065000.0))))
    M = 357.5291092 + T * (35999.0502909 + T * (-0.0001536 + T * (1.0 / 24490000.0)))
    Mp = 134.9634114 + T * (477198.8676313 + T * (0.008997 + T * (1.0 / 69699.0 - T * (1.0 / 14712000.0))))
    F = 93.2720993 + T * (483202.0175273 + T * (-0.0034029 + T * (-1.0 / 3526000.0 + T * (1.0 / 863310000.0))))
    E = 1 + T * (-0.002516 - T * 0.0000074)
    A1 = 119.75 + 131.849 * T
    A2 = 53.09 + 479264.29 * T
    A3 = 313.45 + 481266.484 * T

    def eccentricity(m):
        return E if abs(m) == 1 else E * E if abs(m) == 2 else 1.0

    r_sum = 0.0
    for d, m, mp, f, _, r in MOON_LR:
        r_sum += cos_deg(D * d + M * m + Mp * mp + F * f) * r * eccentricity(m)
    l_sum = 0.0
    for d, m, mp, f, l, _ in MOON_LR:
        l_sum += sin_deg(D * d + M * m + Mp * mp + F * f) * l * eccentricity(m)
    l_sum += 3958 * sin_deg(A1) + 1962 * sin_deg(Lp - F) + 318 * sin_deg(A2)
    b_sum = 0.0
    for d, m, mp, f, b in MOON_B:
        b_sum += sin_deg(D * d + M * m + Mp * mp + F * f) * b * eccentricity(m)
    b_sum += -2235 * sin_deg(Lp)
    b_sum += 382 * sin_deg(A3)
    b_sum += 175 * sin_deg(A1 - F)
    b_sum += 175 * sin_deg(A1 + F)
    b_sum += 127 * sin_deg(Lp - Mp)
    b_sum -= 115 * sin_deg(Lp + Mp)
    latitude = b_sum * 0.000001
    lon, ra, dec = equatorial(Lp + l_sum * 0.000001, latitude, t)
    return {
        "longitude": lon,
        "latitude": latitude,
        "distance": 385000.56 + r_sum * 0.001,
        "ra": ra,
        "dec": dec,
    }


def moon_distance(t):
    return moon_position(t)["distance"]


# --- Rise, transit and set --------------------------------------------------


def parallax(distance):
    return asin_deg(sin_deg(8.794 / 3600.0) / (distance / AU))


def topocentric(c, t, phi, L, height):
    u = atan_deg(0.99330562 * tan_deg(phi))
    rho_sin = 0.99664719 * sin_deg(u) + height / 6378140.0 * sin_deg(phi)
    rho_cos = cos_deg(u) + height / 6378140.0 * cos_deg(phi)
    c["parallax"] = parallax(moon_distance(t))
    H = sidereal_time(t) - L - c["ra"]
    p = c["parallax"]
    delta = c["dec"]
    dalpha = atan_deg(-rho_cos * sin_deg(p) * sin_deg(H) / (cos_deg(delta) - rho_cos * sin_deg(p) * cos_deg(H)))
    c["ra"] = c["ra"] + dalpha
    c["dec"] = atan_deg(
        (sin_deg(delta) - rho_sin * sin_deg(p)) * cos_deg(dalpha) / (cos_deg(delta) - rho_cos * sin_deg(p) * cos_deg(H))
    )


def interpolate3(y1, y2, y3, n):
    a = y2 - y1
    b = y3 - y2
    if a > 100:
        a -= 360
    if a < -100:
        a += 360
    if b > 100:
        b -= 360
    if b < -100:
        b += 360
    c = b - a
    return y2 + n / 2 * (a + b + n * c)


class NoRiseSet(Exception):
    pass


def rise_set_transit(body, event, date, phi, L):
    """The instant (days since 1899-12-30) of event 0 rise, 1 set, 2 transit."""
    # Geocentric positions: the moon's standard altitude holds its parallax.
    if body == "sun":
        h0 = -0.8333
    else:
        h0 = 0.7275 * parallax(moon_distance(date)) - 34.0 / 60.0
    D = float(math.trunc(date))
    theta0 = sidereal_time(D)
    body_position = sun_position if body == "sun" else moon_position
    pos = [body_position(D - 2 + i) for i in (1, 2, 3)]
    alpha = [p["ra"] for p in pos]
    delta = [p["dec"] for p in pos]

    cos_h0 = (sin_deg(h0) - sin_deg(phi) * sin_deg(delta[1])) / (cos_deg(phi) * cos_deg(delta[1]))
    if cos_h0 < -1 or cos_h0 > 1:
        raise NoRiseSet()
    H0 = acos_deg(cos_h0)

    def into_day(x):
        x = x - math.trunc(x)
        return x + 1 if x < 0 else x

    def correction(kind, m):
        a = interpolate3(alpha[0], alpha[1], alpha[2], m)
        d = interpolate3(delta[0], delta[1], delta[2], m)
        theta = theta0 + 360.985647 * m
        H = normalize(theta - L - a)
        if H > 180:
            H -= 360
        h = asin_deg(sin_deg(phi) * sin_deg(d) + cos_deg(phi) * cos_deg(d) * cos_deg(H))
        if kind == 0:
            return -H / 360
        return (h - h0) / (360 * cos_deg(d) * cos_deg(phi) * sin_deg(H))

    m0 = (alpha[1] + L - theta0) / 360
    m1 = m0 - H0 / 360
    m2 = m0 + H0 / 360
    m0, m1, m2 = into_day(m0), into_day(m1), into_day(m2)
    m0 += correction(0, m0)
    m1 += correction(1, m1)
    m2 += correction(2, m2)
    return D + (m1, m2, m0)[event]


# --- The cases --------------------------------------------------------------

# latitude, longitude (positive west) and a name for the comment
TROMSO = (69.65, -18.96, "Tromso, 18.96 E")
REYKJAVIK = (64.15, 21.94, "Reykjavik, 21.94 W")
NEW_YORK = (40.71, 74.01, "New York")
SYDNEY = (-33.87, -151.21, "Sydney")
HONOLULU = (21.31, 157.86, "Honolulu")

# body, (year, month, day[, hour]), place, what the case adds
CASES = [
    ("sun", (2024, 3, 20), TROMSO, "the equinox far north"),
    ("sun", (2024, 12, 21), REYKJAVIK, "four hours of day far north"),
    ("sun", (2024, 7, 4), NEW_YORK, "the set comes first in UT"),
    ("sun", (2024, 12, 21), SYDNEY, "southern summer, transit before 2 h UT"),
    ("sun", (2024, 9, 22), HONOLULU, "right ascension across its seam between the day and the next"),
    ("moon", (2024, 8, 22), TROMSO, "far north, the moon near the equator"),
    ("moon", (2024, 6, 20), TROMSO, "the moon far south: it does not rise"),
    ("moon", (2025, 1, 15), REYKJAVIK, "far north and west"),
    ("moon", (2024, 7, 4), NEW_YORK, ""),
    ("moon", (2024, 7, 4, 18), NEW_YORK, "the parallax for the standard altitude taken at 18 h"),
    ("moon", (2024, 12, 23), SYDNEY, ""),
    ("moon", (2024, 3, 25), HONOLULU, "full moon, right ascension across its seam between the day before and the day"),
]

EVENTS = [(0, "kRise"), (2, "kTransit"), (1, "kSet")]
MARGIN_SECONDS = 0.020


def literal(x):
    return f"{x:g}"


def to_second(t):
    """yyyy-mm-dd hh:nn:ss of the instant to the nearest second, and the fraction rounded away."""
    seconds = t * 86400.0
    whole = math.floor(seconds + 0.5)
    return (EPOCH + datetime.timedelta(seconds=whole)).strftime("%Y-%m-%d %H:%M:%S"), seconds - math.floor(seconds)


# The book's worked examples for the steps underneath, to the digits printed.
WORKED = [
    ("sidereal time 1987-04-10", lambda: sidereal_time(date_time(1987, 4, 10)), 197.693195, 6),
    ("sidereal time 1987-04-10 19:21", lambda: sidereal_time(date_time(1987, 4, 10, 19, 21)), 128.737873, 6),
    ("dpsi 1987-04-10", lambda: nutation(date_time(1987, 4, 10))[0] * 3600, -3.791, 3),
    ("deps 1987-04-10", lambda: nutation(date_time(1987, 4, 10))[1] * 3600, 9.442, 3),
    ("eps 1987-04-10", lambda: nutation(date_time(1987, 4, 10))[2], 23.443569, 6),
    ("sun longitude 1992-10-13", lambda: sun_position(date_time(1992, 10, 13))["longitude"], 199.907649, 6),
    ("sun distance 1992-10-13", lambda: sun_position(date_time(1992, 10, 13))["distance"], 149248102, 0),
    ("sun ra 1992-10-13", lambda: sun_position(date_time(1992, 10, 13))["ra"], -161.620403, 6),
    ("sun dec 1992-10-13", lambda: sun_position(date_time(1992, 10, 13))["dec"], -7.784630, 6),
    ("moon longitude 1992-04-12", lambda: moon_position(date_time(1992, 4, 12))["longitude"], 133.167270, 6),
    ("moon latitude 1992-04-12", lambda: moon_position(date_time(1992, 4, 12))["latitude"], -3.229127, 6),
    ("moon distance 1992-04-12", lambda: moon_position(date_time(1992, 4, 12))["distance"], 368409.7, 1),
    ("moon ra 1992-04-12", lambda: moon_position(date_time(1992, 4, 12))["ra"], 134.688474, 6),
    ("moon dec 1992-04-12", lambda: moon_position(date_time(1992, 4, 12))["dec"], 13.768365, 6),
    ("moon longitude 1800-06-01", lambda: moon_position(date_time(1800, 6, 1))["longitude"], 164.421879, 6),
    ("moon latitude 1800-06-01", lambda: moon_position(date_time(1800, 6, 1))["latitude"], 3.473562, 6),
    ("moon distance 1800-06-01", lambda: moon_position(date_time(1800, 6, 1))["distance"], 381256.3, 1),
    ("moon ra 2000-01-01 12:00", lambda: moon_position(date_time(2000, 1, 1, 12))["ra"], -137.556295, 6),
    ("moon dec 2000-01-01 12:00", lambda: moon_position(date_time(2000, 1, 1, 12))["dec"], -10.897519, 6),
]


def check_worked_examples():
    wrong = 0
    for what, compute, printed, digits in WORKED:
        value = compute()
        if round(value, digits) != round(printed, digits):
            print(f"{what}: {value:.{digits + 3}f}, the book prints {printed}", file=sys.stderr)
            wrong += 1
    return wrong


def main():
    if check_worked_examples():
        return 1
    close_calls = 0
    for body, date, (lat, lon, place), why in CASES:
        t = date_time(*date)
        at = "At(" + ", ".join(str(x) for x in date) + ")"
        print(f"// {place}" + (f": {why}" if why else ""))
        for event, name in EVENTS:
            head = f"{{k{body.capitalize()}, {at}, {literal(lat)}, {literal(lon)}, {name}, "
            try:
                text, fraction = to_second(rise_set_transit(body, event, t, lat, lon))
            except NoRiseSet:
                print(head + "nullptr},")
                continue
            note = f"  // {fraction:.3f}".replace("// 0.", "// .")
            if abs(fraction - 0.5) < MARGIN_SECONDS:
                note += "  TOO CLOSE TO A HALF SECOND"
                close_calls += 1
            print(head + f'"{text}"}},' + note)
    if close_calls:
        print(f"{close_calls} case(s) within {MARGIN_SECONDS * 1000:.0f} ms of a half second", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
