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
  - moon rise and set at the same places, as the More Data window computes
    them (the book's method, one correction pass), against the moon's upper
    limb seen from the place 34' below the horizon,
  - the moon's distance from the earth's centre.

The engine treats dynamical time as universal time, so its instants come out
late by delta T (about 69 s today); the table also shows the instants' errors
with ephem's delta T taken off, which is what the truncated theories
themselves contribute.

  bench/accuracy.py [--build build] [--from 2000] [--to 2050] [--check]

With --check it also holds each row to the bounds in BOUNDS below (from
the figures of 2020-2030, with a margin) and exits 1 naming every row that
is past one; ctest runs it so for 2020-2030.
"""
import argparse
import math
import os
import statistics
import subprocess
import sys

import ephem

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import riseset_reference as reference  # noqa: E402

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


# Per row, what --check lets pass: the largest median |error|, 95th
# percentile and largest |error|, and the most events without a match; a row
# missing here has no bound. From the figures of 2020-2030 with a margin of
# about a third, room for another machine's rounding but not for a change of
# method. The moon's rise and set are the More Data window's, one correction
# pass of the book's method: 28-39 s median, but up to an hour and a half
# (or a lost event) far north, where one pass is not enough.
BOUNDS = {
    "new moon instant, delta T off": (5, 12, 16, 0),
    "full moon instant, delta T off": (4, 11, 13, 0),
    "  the same, delta T off": (20, 45, 55, 0),
    "sun rise and set, 0 N 0 E": (2, 6, 7, 0),
    "sun rise and set, 52 N 13 E": (2, 7, 9, 0),
    "sun rise and set, 34 S 151 E": (2, 6, 9, 0),
    "sun rise and set, 41 N 74 W": (2, 6, 8, 0),
    "sun rise and set, 60 N 25 E": (3, 7, 10, 0),
    "sun rise and set, 65 N 18 W": (3, 10, 15, 0),
    "moon rise and set, 0 N 0 E": (50, 90, 125, 0),
    "moon rise and set, 52 N 13 E": (40, 440, 1200, 0),
    "moon rise and set, 34 S 151 E": (38, 200, 370, 0),
    "moon rise and set, 41 N 74 W": (37, 260, 480, 0),
    "moon rise and set, 60 N 25 E": (44, 950, 7700, 0),
    "moon rise and set, 65 N 18 W": (47, 1900, 55000, 60),
    "moon's distance": (5, 12, 21, 0),
}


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

    def past(self, bound, missing=0):
        """What of this row lies past its bound (median, 95%, max, missing), as text."""
        worst_median, worst_p95, worst, most_missing = bound
        absolute = sorted(abs(x) for x in self.errors)
        faults = []
        if not absolute:
            return ["no figures"]
        if statistics.median(absolute) > worst_median:
            faults.append(f"median {statistics.median(absolute):.1f} {self.unit} > {worst_median}")
        p95 = absolute[min(len(absolute) - 1, int(math.ceil(0.95 * len(absolute))) - 1)]
        if p95 > worst_p95:
            faults.append(f"95% {p95:.1f} {self.unit} > {worst_p95}")
        if absolute[-1] > worst:
            faults.append(f"max {absolute[-1]:.1f} {self.unit} > {worst}")
        if missing > most_missing:
            faults.append(f"{missing} without a match > {most_missing}")
        return faults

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


def moon_event_near(body, ours, rising):
    """The moon's rise or set nearest to ours within half a day: its upper
    limb's altitude sampled every 20 minutes and each change of side bisected
    (ephem's own search can loop for ever where the moon grazes the horizon,
    as at 65 N on 11 November 2003)."""
    step = 20 / 1440
    times = [ours - 0.5 + i * step for i in range(int(1 / step) + 1)]
    values = [body.at(t)[0] for t in times]
    found = [t for t, up in reference.crossings(times, values, lambda t: body.at(t)[0], 0.0) if up == rising]
    return ephem.Date(min(found, key=lambda t: abs(t - ours))) if found else None


def rise_and_set(binary, what, first, last, step):
    """what: "sun" (the centre at -50') or "moon" (the upper limb at -34')."""
    result = []
    for name, latitude, west in PLACES:
        observer = ephem.Observer()
        observer.lat, observer.lon = str(latitude), str(-west)
        observer.elevation = 0
        observer.pressure = 0  # no refraction model: the horizon below says it all
        observer.horizon = "-0:50"  # the sun's centre; the moon's limb is the reference's
        body = ephem.Sun() if what == "sun" else reference.Body(latitude, -west, moon=True)
        stats = Stats(f"{what} rise and set, {name}", "s")
        missing = 0
        for row in dump(binary, what, latitude, west, first, last, step):
            for value, rising in zip(row[1:], (True, False)):
                if value == "-":
                    continue
                ours = to_ephem(value)
                if what == "sun":
                    truth = event_near(observer, body, ours, rising)
                else:
                    truth = moon_event_near(body, float(ours), rising)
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
    parser.add_argument("--check", action="store_true", help="exit 1 when a row is past its bound")
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "bench_accuracy_dump")
    if not os.path.exists(binary):
        sys.exit(f"accuracy.py: {binary} is missing; build the tree first")

    print(f"The engine against PyEphem {ephem.__version__}, {args.first}-{args.last} "
          f"(errors = engine - ephem)")
    print(f"{'':<38} {'count':>6} {'mean':>9} {'median|e|':>9} {'95%|e|':>9} {'max|e|':>9}")
    rows = []
    for raw, corrected in phases(binary, args.first, args.last).values():
        rows += [(raw, 0), (corrected, 0)]
    rows += [(stats, 0) for stats in seasons(binary, args.first, args.last)]
    rows += rise_and_set(binary, "sun", args.first, args.last, args.sun_step)
    rows += rise_and_set(binary, "moon", args.first, args.last, args.sun_step)
    rows.append((moon_distance(binary, args.first, args.last, args.distance_hours), 0))
    faults = []
    for stats, missing in rows:
        print(stats.row() + (f"  ({missing} without a match)" if missing else ""))
        if args.check and stats.name in BOUNDS:
            faults += [f"{stats.name.strip()}: {fault}" for fault in stats.past(BOUNDS[stats.name], missing)]
    if faults:
        print("\nPast the bounds:\n  " + "\n  ".join(faults))
        sys.exit(1)


if __name__ == "__main__":
    main()
