#!/usr/bin/python3
"""How far the lunar calendar's days lie from PyEphem at 16 places.

For every local day of a year (2025 unless told) at 16 places from the
equator to 78 degrees north and 55 south, on both sides of the date line,
with and without summer time, compares what the calendar gives (through
bench_accuracy_dump calendar, in the place's zone) with the reference of
tools/riseset_reference.py: the twilights, sun and moon rise, transit and
set, and the day length. Prints, per kind of event, the count compared, the
median, 95th percentile and largest error in minutes, how many lie beyond
the goal's bounds, and the events missing or invented; then the worst cases
by place, day and event.

The goal: sun events within 1 minute, 5 on grazing days (the sun's highest
or lowest altitude that day within 0.5 degrees of the event's altitude);
moon rise and set median <= 1 minute and max <= 3 up to 60 degrees of
latitude; no event missing or invented; day length within 2 minutes.

  bench/calendar_accuracy.py [--build build] [--year 2025] [--cache FILE] [--jobs 4]

The reference takes about 15 s per place; --cache keeps it in FILE (JSON)
for the next run.
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import riseset_reference as reference  # noqa: E402

# name, latitude north, longitude east, zone
PLACES = [
    ("Quito", -0.18, -78.47, "America/Guayaquil"),
    ("Cairo", 30.04, 31.24, "Africa/Cairo"),
    ("Durban", -29.86, 31.03, "Africa/Johannesburg"),
    ("Santiago", -33.45, -70.67, "America/Santiago"),
    ("New York", 40.71, -74.01, "America/New_York"),
    ("London", 51.51, -0.13, "Europe/London"),
    ("Berlin", 52.52, 13.40, "Europe/Berlin"),
    ("Helsinki", 60.17, 24.94, "Europe/Helsinki"),
    ("Reykjavik", 64.15, -21.94, "Atlantic/Reykjavik"),
    ("Tromso", 69.65, 18.96, "Europe/Oslo"),
    ("Longyearbyen", 78.22, 15.65, "Arctic/Longyearbyen"),
    ("Dunedin", -45.87, 170.50, "Pacific/Auckland"),
    ("Ushuaia", -54.80, -68.30, "America/Argentina/Ushuaia"),
    ("Auckland", -36.85, 174.76, "Pacific/Auckland"),
    ("Apia", -13.83, -171.76, "Pacific/Apia"),
    ("Kiritimati", 1.87, -157.40, "Pacific/Kiritimati"),
]
EDGE = 60  # seconds
SUN_LEVEL = {
    "astronomical dawn": -18,
    "nautical dawn": -12,
    "civil dawn": -6,
    "sun rise": -50 / 60,
    "sun set": -50 / 60,
    "civil dusk": -6,
    "nautical dusk": -12,
    "astronomical dusk": -18,
}


def reference_of(args):
    name, latitude, longitude, zone, year = args
    days = reference.year_of_days(latitude, longitude, zone, year)
    return name, {
        d.isoformat(): {
            "events": day.events,
            "sun": [day.sun_highest, day.sun_lowest],
            "length": day.day_length,
            "hours": day.hours(),
        }
        for d, day in days.items()
    }


def engine_of(binary, latitude, longitude, zone, year):
    env = dict(os.environ, TZ=zone)
    out = subprocess.run(
        [binary, "calendar", str(latitude), str(-longitude), str(year), str(year)],
        check=True,
        capture_output=True,
        text=True,
        env=env,
    ).stdout
    days = {}
    for line in out.splitlines():
        fields = line.split()
        values = [None if f == "-" else float(f) for f in fields[1:]]
        days[fields[0]] = {"events": dict(zip(reference.KINDS, values[:12])), "length": values[12]}
    return days


class Errors:
    def __init__(self):
        self.minutes = []
        self.beyond = 0
        self.missing = []
        self.invented = []
        self.edge = 0

    def row(self, name):
        e = sorted(abs(x) for x in self.minutes)
        if e:
            p95 = e[min(len(e) - 1, int(math.ceil(0.95 * len(e))) - 1)]
            figures = f"{len(e):>6} {statistics.median(e):>7.2f} {p95:>7.2f} {e[-1]:>7.2f}"
        else:
            figures = f"{0:>6} {'':>7} {'':>7} {'':>7}"
        return (f"{name:<34} {figures} {self.beyond:>7} {len(self.missing):>7} {len(self.invented):>8} "
                f"{self.edge:>5}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--year", type=int, default=2025)
    parser.add_argument("--cache", help="keep the reference in this JSON file")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--worst", type=int, default=12, help="how many of the worst cases to list")
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "bench_accuracy_dump")
    if not os.path.exists(binary):
        sys.exit(f"calendar_accuracy.py: {binary} is missing; build the tree first")

    truth = None
    if args.cache and os.path.exists(args.cache):
        with open(args.cache) as f:
            truth = json.load(f)
        if truth.get("year") != args.year:
            truth = None
    if truth is None:
        with ProcessPoolExecutor(args.jobs) as pool:
            found = pool.map(reference_of, [(n, la, lo, z, args.year) for n, la, lo, z in PLACES])
            truth = {"year": args.year, "places": dict(found)}
        if args.cache:
            with open(args.cache, "w") as f:
                json.dump(truth, f)

    groups = {}
    worst = []
    lengths = {"plain": Errors(), "grazing": Errors()}
    compared = 0

    def group(name):
        return groups.setdefault(name, Errors())

    for name, latitude, longitude, zone in PLACES:
        ours = engine_of(binary, latitude, longitude, zone, args.year)
        for date, ref in truth["places"][name].items():
            mine = ours.get(date)
            if mine is None:
                continue
            for kind in reference.KINDS:
                expected = ref["events"][kind]
                got = mine["events"][kind]
                grazing = False
                if kind in SUN_LEVEL:
                    level = SUN_LEVEL[kind]
                    grazing = min(abs(ref["sun"][0] - level), abs(ref["sun"][1] - level)) < 0.5
                    label = kind if kind.startswith("sun") else "twilights"
                    label = f"sun {label} ({'grazing' if grazing else 'plain'})".replace("sun sun", "sun")
                elif kind.startswith("moon") and kind != "moon transit":
                    label = f"moon {kind.split()[1]}, {'up to 60' if abs(latitude) <= 60 else 'above 60'}"
                else:
                    label = kind
                g = group(label)
                compared += 1
                where = f"{name} {date} {kind}"
                first = expected[0] if expected else None
                if (got is None) != (first is None) or (got is not None and abs(got - first) > 3600):
                    # Within a minute of midnight an event falls on either
                    # day by seconds: the day before or after has it.
                    if any(x is not None and (x < EDGE or x > 86400 - EDGE) for x in (got, first)):
                        g.edge += 1
                        continue
                if got is None and expected:
                    g.missing.append(where)
                    worst.append((math.inf, f"{where}: missing (reference {clock(expected[0])})"))
                elif got is not None and not expected:
                    g.invented.append(where)
                    worst.append((math.inf, f"{where}: invented ({clock(got)})"))
                elif got is not None:
                    error = (got - expected[0]) / 60
                    g.minutes.append(error)
                    bound = 5 if grazing else 1
                    if kind.startswith("moon") and kind != "moon transit":
                        bound = 3
                    if kind.endswith("transit"):
                        bound = 1
                    if abs(error) > bound:
                        g.beyond += 1
                    worst.append((abs(error), f"{where}: {clock(got)} for {clock(expected[0])} ({error:+.1f} min)"))
            error = (mine["length"] - ref["length"]) / 60
            level = SUN_LEVEL["sun rise"]
            grazing = min(abs(ref["sun"][0] - level), abs(ref["sun"][1] - level)) < 0.5
            length = lengths["grazing" if grazing else "plain"]
            length.minutes.append(error)
            if abs(error) > 2:
                length.beyond += 1
                worst.append((abs(error), f"{name} {date} day length: {hm(mine['length'])} for {hm(ref['length'])}"))

    print(f"The lunar calendar against PyEphem, {len(PLACES)} places, {args.year}: {compared} comparisons")
    print(f"{'(minutes)':<34} {'count':>6} {'median':>7} {'95%':>7} {'max':>7} {'beyond':>7} {'missing':>7} "
          f"{'invented':>8} {'edge':>5}")
    for name in sorted(groups):
        print(groups[name].row(name))
    for kind, length in lengths.items():
        print(length.row(f"day length ({kind})"))
    print("beyond: past 1 min (sun; 5 on grazing days), 3 (moon rise and set), 1 (transits), 2 (day length)")
    print(f"edge: an event within {EDGE} s of midnight that one side puts on the day before or after")
    worst.sort(key=lambda w: -w[0])
    if args.worst:
        print(f"\nThe {args.worst} worst:")
        for _, text in worst[: args.worst]:
            print("  " + text)


def clock(seconds):
    s = int(round(seconds))
    sign = "-" if s < 0 else ""
    s = abs(s)
    return f"{sign}{s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}"


def hm(seconds):
    m = int(round(seconds / 60))
    return f"{m // 60} h {m % 60:02d}"


if __name__ == "__main__":
    main()
