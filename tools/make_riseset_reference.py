#!/usr/bin/python3
"""Writes tests/moonui/riseset_reference.inc: every local day of 2025 at eight
places, from the Arctic to the date line, with and without summer time,
computed with PyEphem by tools/riseset_reference.py: the twilights, sun and
moon rise, transit and set, the day length, and the sun's and the moon's
highest and lowest altitude of the day (which tell a grazing day). The
places' zones come along as their changes of offset, so the test needs no
time-zone database. Run it again only to change the table; the tests read
the checked-in output. About two minutes."""

import datetime as dt
import os
import sys
from concurrent.futures import ProcessPoolExecutor
from zoneinfo import ZoneInfo

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import riseset_reference as reference  # noqa: E402

YEAR = 2025
PLACES = [
    # name, latitude N, longitude E, zone
    ("New York", 40.71, -74.01, "America/New_York"),  # summer time
    ("Berlin", 52.52, 13.40, "Europe/Berlin"),
    ("Tromso", 69.65, 18.96, "Europe/Oslo"),  # above the Arctic circle
    ("Longyearbyen", 78.22, 15.65, "Arctic/Longyearbyen"),  # polar day and night
    ("Ushuaia", -54.80, -68.30, "America/Argentina/Ushuaia"),
    ("Santiago", -33.45, -70.67, "America/Santiago"),  # summer time at midnight
    ("Apia", -13.83, -171.76, "Pacific/Apia"),  # by the date line
    ("Kiritimati", 1.87, -157.40, "Pacific/Kiritimati"),  # UTC+14
]


def days_of(place):
    name, latitude, longitude, zone = place
    return reference.year_of_days(latitude, longitude, zone, YEAR)


def bias_minutes(tz, when):
    return -round(when.astimezone(tz).utcoffset().total_seconds() / 60)


def zone_changes(zone):
    """(bias at the start, [(unix seconds, bias after)]) over the year and a
    few days around it, found hour by hour and refined to the second."""
    tz = ZoneInfo(zone)
    t = dt.datetime(YEAR - 1, 12, 25, tzinfo=dt.timezone.utc)
    end = dt.datetime(YEAR + 1, 1, 7, tzinfo=dt.timezone.utc)
    first = bias = bias_minutes(tz, t)
    changes = []
    while t < end:
        u = t + dt.timedelta(hours=1)
        b = bias_minutes(tz, u)
        if b != bias:
            lo, hi = t, u
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                if bias_minutes(tz, mid) == bias:
                    lo = mid
                else:
                    hi = mid
            changes.append((int(hi.timestamp()), b))
            bias = b
        t = u
    return first, changes


def main():
    with ProcessPoolExecutor(4) as pool:
        years = list(pool.map(days_of, PLACES))
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "moonui", "riseset_reference.inc")
    with open(out, "w") as f:
        f.write(f"// Written by tools/make_riseset_reference.py (PyEphem {ephem.__version__}); do not edit.\n")
        f.write("// The places: name, latitude N, longitude W, bias minutes at the start.\n")
        f.write("const TReferencePlace kPlaces[] = {\n")
        changes = []
        for index, (name, latitude, longitude, zone) in enumerate(PLACES):
            first, place_changes = zone_changes(zone)
            f.write(f'    {{"{name}", {latitude:.2f}, {-longitude:.2f}, {first}}},\n')
            changes += [(index, when, bias) for when, bias in place_changes]
        f.write("};\n")
        f.write("// Changes of a place's zone: place, Unix seconds, bias minutes after.\n")
        f.write("const TZoneChange kZoneChanges[] = {\n")
        for index, when, bias in changes:
            f.write(f"    {{{index}, {when}, {bias}}},\n")
        f.write("};\n")
        f.write("// The days: place, month, day; the sun's highest and lowest altitude and the\n")
        f.write("// moon's upper limb's over -34' (millidegrees); the day length (seconds); the\n")
        f.write("// first " + ", ".join(reference.KINDS[:6]) + ",\n")
        f.write("// " + ", ".join(reference.KINDS[6:]) + "\n")
        f.write("// in seconds after local midnight (-1: none).\n")
        f.write("const TReferenceDay kDays[] = {\n")
        for index, days in enumerate(years):
            for date, day in sorted(days.items()):
                firsts = []
                for k, kind in enumerate(reference.KINDS):
                    events = day.events[kind]
                    firsts.append(round(events[0]) if events else -1)
                heights = [round(x * 1000) for x in (day.sun_highest, day.sun_lowest, day.moon_highest,
                                                     day.moon_lowest)]
                f.write(f"    {{{index}, {date.month}, {date.day}, {{{', '.join(map(str, heights))}}}, "
                        f"{round(day.day_length)}, {{{', '.join(map(str, firsts))}}}}},\n")
        f.write("};\n")


if __name__ == "__main__":
    main()
