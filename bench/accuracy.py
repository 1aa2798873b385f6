#!/usr/bin/python3
"""How far the engine's figures lie from a modern ephemeris.

Compares, over a range of years, what the astronomy engine gives (through
bench_accuracy_dump, which links the same core library as the program) with
PyEphem (Debian's python3-ephem, a VSOP87/ELP-based ephemeris that works in
true universal time):

  - new and full moon instants,
  - equinox and solstice instants,
  - sun rise and set at a few places (centre of the disc 50' below the
    horizon on both sides, the engine's rule; no weather-dependent
    refraction model),
  - the moon's distance from the earth's centre.

The engine treats dynamical time as universal time, so its instants come out
late by delta T (about 69 s today); the table also shows the instants' errors
with ephem's delta T taken off, which is what the truncated theories
themselves contribute.

  bench/accuracy.py [--build build] [--from 2000] [--to 2050]
"""
import argparse
import math
import os
import statistics
import subprocess
import sys

import ephem

# TDateTime counts days from 1899-12-30 0 h; ephem's dates count them from
# 1899-12-31 12 h.
TDATETIME_TO_EPHEM = -1.5
DAY = 86400.0
AU_KM = 149597870.7

# Places of whole degrees, as the More Data window takes them: (name,
# latitude north, longitude WEST).
PLACES = [
    ("0 N 0 E", 0, 0),
    ("52 N 13 E", 52, -13),
    ("34 S 151 E", -34, -151),
    ("41 N 74 W", 41, 74),
    ("60 N 25 E", 60, -25),
    ("65 N 18 W", 65, 18),
]


def dump(binary, *args):
    out = subprocess.run([binary, *map(str, args)], check=True, capture_output=True, text=True).stdout
    return [line.split() for line in out.splitlines()]


def to_ephem(t):
    return ephem.Date(float(t) + TDATETIME_TO_EPHEM)


def delta_t_days(date):
    return ephem.delta_t(date) / DAY


class Stats:
    def __init__(self, name, unit):
        self.name, self.unit, self.errors = name, unit, []

    def add(self, error):
        self.errors.append(error)

    def row(self):
        e = self.errors
        if not e:
            return f"{self.name:<38} (none)"
        absolute = sorted(abs(x) for x in e)
        p95 = absolute[min(len(absolute) - 1, int(math.ceil(0.95 * len(absolute))) - 1)]
        return (f"{self.name:<38} {len(e):>6} {statistics.fmean(e):>+9.1f} {statistics.median(absolute):>9.1f} "
                f"{p95:>9.1f} {absolute[-1]:>9.1f} {self.unit}")


def phases(binary, first, last):
    rows = dump(binary, "phases", first, last)
    result = {}
    for kind, label, search in (("N", "new moon", ephem.next_new_moon), ("F", "full moon", ephem.next_full_moon)):
        raw, corrected = Stats(f"{label} instant", "s"), Stats(f"{label} instant, delta T off", "s")
        for row in rows:
            if row[0] != kind:
                continue
            ours = to_ephem(row[1])
            truth = search(ephem.Date(ours - 2))
            raw.add((ours - truth) * DAY)
            corrected.add((ours - delta_t_days(ours) - truth) * DAY)
        result[label] = (raw, corrected)
    return result


def seasons(binary, first, last):
    raw, corrected = Stats("equinox and solstice instants", "s"), Stats("  the same, delta T off", "s")
    searches = (ephem.next_vernal_equinox, ephem.next_summer_solstice, ephem.next_autumnal_equinox,
                ephem.next_winter_solstice)
    for row in dump(binary, "seasons", first, last):
        for value, search in zip(row[1:], searches):
            ours = to_ephem(value)
            truth = search(ephem.Date(ours - 20))
            raw.add((ours - truth) * DAY)
            corrected.add((ours - delta_t_days(ours) - truth) * DAY)
    return raw, corrected


def event_near(observer, body, ours, rising):
    # Searching from right at an event can miss it: start well before.
    observer.date = ephem.Date(ours - 0.4)
    try:
        return (observer.next_rising if rising else observer.next_setting)(body, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None


def sun(binary, first, last, step):
    result = []
    for name, latitude, west in PLACES:
        observer = ephem.Observer()
        observer.lat, observer.lon = str(latitude), str(-west)
        observer.elevation = 0
        observer.pressure = 0  # no refraction model: the horizon below says it all
        observer.horizon = "-0:50"
        body = ephem.Sun()
        stats = Stats(f"sun rise and set, {name}", "s")
        missing = 0
        for row in dump(binary, "sun", latitude, west, first, last, step):
            for value, rising in zip(row[1:], (True, False)):
                if value == "-":
                    continue
                ours = to_ephem(value)
                truth = event_near(observer, body, ours, rising)
                if truth is None or abs(truth - ours) > 0.5:
                    missing += 1
                    continue
                stats.add((ours - truth) * DAY)
        result.append((stats, missing))
    return result


def moon_distance(binary, first, last, hours):
    stats = Stats("moon's distance", "km")
    moon = ephem.Moon()
    for row in dump(binary, "moondistance", first, last, hours):
        moon.compute(to_ephem(row[0]))
        stats.add(float(row[1]) - moon.earth_distance * AU_KM)
    return stats


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"), help="the build tree")
    parser.add_argument("--from", dest="first", type=int, default=2000)
    parser.add_argument("--to", dest="last", type=int, default=2050)
    parser.add_argument("--sun-step", type=int, default=5, help="every how many days rise and set are compared")
    parser.add_argument("--distance-hours", type=float, default=13.0)
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "bench_accuracy_dump")
    if not os.path.exists(binary):
        sys.exit(f"accuracy.py: {binary} is missing; build the tree first")

    print(f"The engine against PyEphem {ephem.__version__}, {args.first}-{args.last} "
          f"(errors = engine - ephem)")
    print(f"{'':<38} {'count':>6} {'mean':>9} {'median|e|':>9} {'95%|e|':>9} {'max|e|':>9}")
    for raw, corrected in phases(binary, args.first, args.last).values():
        print(raw.row())
        print(corrected.row())
    for stats in seasons(binary, args.first, args.last):
        print(stats.row())
    for stats, missing in sun(binary, args.first, args.last, args.sun_step):
        print(stats.row() + (f"  ({missing} without a match)" if missing else ""))
    print(moon_distance(binary, args.first, args.last, args.distance_hours).row())


if __name__ == "__main__":
    main()
