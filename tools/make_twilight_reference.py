#!/usr/bin/python3
"""Writes tests/moonui/twilight_reference.inc: sun rise and set and the
three twilights for a table of places and days, computed with PyEphem
(Debian's python3-ephem), an implementation independent of ours. Run it
again only to change the table; the tests read the checked-in output.

Each event is the local time (seconds after local midnight, the zone a
fixed offset) at which the sun's centre crosses the altitude on that
local day, without refraction: the engine's -0.8333 degrees for rise and
set already holds it, and twilights are geometric. -1: none that day."""

import os
import ephem

PLACES = [
    # name, latitude N, longitude E, minutes east of UTC
    ("Berlin", 52.52, 13.40, 60),
    ("Quito", -0.18, -78.47, -300),
    ("Sydney", -33.87, 151.21, 600),
    ("Reykjavik", 64.15, -21.94, 0),
    ("Anchorage", 61.22, -149.90, -540),
    ("Tromso", 69.65, 18.96, 60),
    ("Cape Town", -33.92, 18.42, 120),
    ("Apia", -13.83, -171.76, 780),
]
DAYS = [(2024, 3, 20), (2024, 6, 21), (2024, 12, 21), (2023, 9, 23), (2025, 2, 10)]
ALTITUDES = [("-18", "Astronomical"), ("-12", "Nautical"), ("-6", "Civil"), ("-0.8333", "Sun")]


def crossing(observer, sun, start, rising):
    observer.date = start
    try:
        t = observer.next_rising(sun, use_center=True) if rising else observer.next_setting(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return -1
    seconds = (t - start) * 86400.0
    return round(seconds) if seconds < 86400 else -1


def main():
    rows = []
    for name, lat, lon, offset in PLACES:
        for (y, m, d) in DAYS:
            start = ephem.Date((y, m, d, 0, 0, 0)) - offset / 1440.0
            events = []
            for altitude, _ in ALTITUDES:
                observer = ephem.Observer()
                observer.lat, observer.lon = str(lat), str(lon)
                observer.elevation = 0
                observer.pressure = 0
                observer.horizon = altitude
                sun = ephem.Sun()
                events.append((crossing(observer, sun, start, True), crossing(observer, sun, start, False)))
            rows.append((name, lat, -lon, -offset, y, m, d, events))
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "moonui", "twilight_reference.inc")
    with open(out, "w") as f:
        f.write("// Written by tools/make_twilight_reference.py (PyEphem %s); do not edit.\n" % ephem.__version__)
        f.write("// place, latitude N, longitude W, bias minutes, y, m, d, then dawn and dusk\n")
        f.write("// seconds after local midnight (-1 none) at -18, -12, -6 and -0.8333 degrees.\n")
        for name, lat, lon_w, bias, y, m, d, events in rows:
            flat = ", ".join("%d, %d" % e for e in events)
            f.write('{"%s", %.2f, %.2f, %d, %d, %d, %d, {%s}},\n' % (name, lat, lon_w, bias, y, m, d, flat))


if __name__ == "__main__":
    main()
