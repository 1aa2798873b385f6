#!/usr/bin/python3
"""The sun's and the moon's rise, transit and set and the sun's twilights on
every local day of a year at a place, from PyEphem (Debian's python3-ephem),
an ephemeris independent of ours: the reference the lunar calendar is held
to.

Conventions, those of the calendar: no refraction (pressure 0, the
altitudes say it all); the sun's centre at -0 deg 50' for rise and set and at
-6, -12 and -18 degrees for the twilights; the moon's upper limb, seen from
the place (topocentric), at -0 deg 34'; transit is the upper crossing of the
meridian, printed whether the body is up or not. Events are found by
sampling the altitude every 2 minutes and bisecting each change of side, so
no method of finding them is shared with the engine. A local day runs from
its own midnight to the next in the zone (tzdata through zoneinfo), 23, 24 or
25 hours long; a date the zone skipped has no day. Times are local clock
seconds after the day's midnight.

Used by tools/make_riseset_reference.py (the table the tests read) and
bench/calendar_accuracy.py (the comparison at 16 places); run alone it
prints the days of one place:

    tools/riseset_reference.py 52.52 13.40 Europe/Berlin 2025
"""

import datetime as dt
import math
import sys
from zoneinfo import ZoneInfo

import ephem

STEP = 2.0 / 1440  # days
BISECTIONS = 16  # 2 minutes / 2**16: a few milliseconds
UNIX_EPOCH = float(ephem.Date("1970/1/1"))

# The events of a day in the calendar's order; the sun's by the altitude of
# its centre, dawn rising through it and dusk going down.
KINDS = [
    "astronomical dawn",
    "nautical dawn",
    "civil dawn",
    "sun rise",
    "sun transit",
    "sun set",
    "civil dusk",
    "nautical dusk",
    "astronomical dusk",
    "moon rise",
    "moon transit",
    "moon set",
]
SUN_ALTITUDES = {"astronomical": -18.0, "nautical": -12.0, "civil": -6.0, "sun": -50.0 / 60}
MOON_LIMB = -34.0 / 60


def unix_of(date):
    return (float(date) - UNIX_EPOCH) * 86400.0


class Body:
    """A body's altitude over the horizon (degrees, of what is measured) and
    hour angle (degrees, -180..180) at an instant."""

    def __init__(self, latitude, longitude_east, moon):
        self.observer = ephem.Observer()
        self.observer.lat, self.observer.lon = str(latitude), str(longitude_east)
        self.observer.elevation = 0
        self.observer.pressure = 0
        self.body = ephem.Moon() if moon else ephem.Sun()
        self.moon = moon

    def at(self, date):
        self.observer.date = date
        self.body.compute(self.observer)
        altitude = math.degrees(float(self.body.alt))
        if self.moon:
            # The upper limb, and its altitude over the limb's threshold.
            altitude += math.degrees(float(self.body.radius)) - MOON_LIMB
        hour_angle = math.degrees(float(self.body.ha))
        hour_angle = (hour_angle + 180.0) % 360.0 - 180.0
        return altitude, hour_angle


def bisect(f, a, b, fa):
    """The instant in [a, b] where f changes sign, fa = f(a) < 0 or >= 0."""
    for _ in range(BISECTIONS):
        m = (a + b) / 2
        if (f(m) < 0) == (fa < 0):
            a = m
        else:
            b = m
    return (a + b) / 2


def crossings(times, values, f, level):
    """[(instant, rising)] where f - level changes sign between samples."""
    result = []
    for i in range(len(times) - 1):
        a, b = values[i] - level, values[i + 1] - level
        if (a < 0) != (b < 0):
            t = bisect(lambda x: f(x) - level, times[i], times[i + 1], a)
            result.append((t, a < 0))
    return result


def transits(times, hour_angles, f):
    result = []
    for i in range(len(times) - 1):
        a, b = hour_angles[i], hour_angles[i + 1]
        if a < 0 <= b and b - a < 90:
            result.append(bisect(f, times[i], times[i + 1], a))
    return result


class Day:
    def __init__(self, date, start, end):
        self.date = date  # datetime.date
        self.start, self.end = start, end  # ephem dates, UT
        self.events = {kind: [] for kind in KINDS}  # local seconds after midnight
        self.sun_highest = self.sun_lowest = None  # degrees of the centre
        self.moon_highest = self.moon_lowest = None  # degrees over the limb's threshold
        self.day_length = 0.0  # seconds

    def hours(self):
        return (self.end - self.start) * 24


def local_days(zone, year):
    """{date: Day} for every local day of the year the zone has, with its UT
    start and end; skipped dates are left out."""
    tz = ZoneInfo(zone)

    def local_date(date):
        return dt.datetime.fromtimestamp(unix_of(date), tz).date()

    first = ephem.Date((year, 1, 1)) - 2
    last = ephem.Date((year + 1, 1, 1)) + 2
    hour = 1.0 / 24
    # Each change of the local date, to the millisecond.
    starts = {}
    t, d = first, local_date(first)
    while t < last:
        u = t + hour
        e = local_date(u)
        if e != d:
            a, b = t, u
            while b - a > 1e-8:
                m = (a + b) / 2
                if local_date(m) == d:
                    a = m
                else:
                    b = m
            starts[e] = b
            d = e
        t = u
    days = {}
    dates = sorted(starts)
    for this, following in zip(dates, dates[1:]):
        if this.year == year:
            days[this] = Day(this, starts[this], starts[following])
    return days, tz


def local_seconds(date, tz, day):
    local = dt.datetime.fromtimestamp(unix_of(date), tz).replace(tzinfo=None)
    return (local - dt.datetime(day.year, day.month, day.day)).total_seconds()


def year_of_days(latitude, longitude_east, zone, year):
    days, tz = local_days(zone, year)
    ordered = sorted(days.values(), key=lambda d: d.start)
    begin, end = ordered[0].start - 0.1, ordered[-1].end + 0.1
    n = int((end - begin) / STEP) + 2
    times = [begin + i * STEP for i in range(n)]

    def place(instant):
        """The local day holding a UT instant, or None."""
        lo, hi = 0, len(ordered)
        while lo < hi:
            mid = (lo + hi) // 2
            if ordered[mid].end <= instant:
                lo = mid + 1
            else:
                hi = mid
        if lo < len(ordered) and ordered[lo].start <= instant < ordered[lo].end:
            return ordered[lo]
        return None

    def add(kind, instant):
        day = place(instant)
        if day is not None:
            day.events[kind].append(local_seconds(instant, tz, day.date))

    for moon in (False, True):
        body = Body(latitude, longitude_east, moon)
        samples = [body.at(t) for t in times]
        altitudes = [s[0] for s in samples]
        hour_angles = [s[1] for s in samples]

        def altitude(t, body=body):
            return body.at(t)[0]

        def hour_angle(t, body=body):
            return body.at(t)[1]

        for t in transits(times, hour_angles, hour_angle):
            add("moon transit" if moon else "sun transit", t)
        levels = {"moon": 0.0} if moon else SUN_ALTITUDES
        for name, level in levels.items():
            found = crossings(times, altitudes, altitude, level)
            for t, rising in found:
                if name in ("sun", "moon"):
                    kind = f"{name} {'rise' if rising else 'set'}"
                else:
                    kind = f"{name} {'dawn' if rising else 'dusk'}"
                add(kind, t)
            if name == "sun":
                # Time above the horizon within each local day.
                up_since = begin if altitudes[0] >= level else None
                spans = []
                for t, rising in found:
                    if rising:
                        up_since = t
                    elif up_since is not None:
                        spans.append((up_since, t))
                        up_since = None
                if up_since is not None:
                    spans.append((up_since, end))
                for day in ordered:
                    day.day_length = sum(max(0.0, min(b, day.end) - max(a, day.start)) for a, b in spans) * 86400
        # The day's highest and lowest altitude, from the samples in it.
        for day in ordered:
            lo = max(0, int((day.start - begin) / STEP))
            hi = min(n, int((day.end - begin) / STEP) + 2)
            inside = [altitudes[i] for i in range(lo, hi) if day.start <= times[i] < day.end]
            if moon:
                day.moon_highest, day.moon_lowest = max(inside), min(inside)
            else:
                day.sun_highest, day.sun_lowest = max(inside), min(inside)
    for day in ordered:
        for kind in KINDS:
            day.events[kind].sort()
    return days


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    latitude, longitude, zone, year = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    for date, day in sorted(year_of_days(latitude, longitude, zone, year).items()):
        texts = []
        for kind in KINDS:
            texts.append(",".join(f"{s:.0f}" for s in day.events[kind]) or "-")
        print(date.isoformat(), f"{day.hours():.2f}h", " ".join(texts), f"{day.day_length:.0f}")


if __name__ == "__main__":
    main()
