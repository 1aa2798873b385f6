#!/usr/bin/env python3
"""Writes resources/sounds/WAVE_1.wav, the alarm's built-in sound: a two-tone
chime ("ding-dong", E6 then C6) with bell-like overtones and exponential
decay. Uncompressed PCM, mono, 8000 samples/s, 8 bits, 10241 samples.

Run from the repository: python3 tools/make_wave1.py
The output is deterministic; commit it with any change to this script.
"""

import math
import pathlib
import struct

RATE = 8000
SAMPLES = 10241
# (start in seconds, fundamental in Hz)
STRIKES = [(0.0, 1318.51), (0.42, 1046.50)]
# Overtones of a struck bar: (ratio to the fundamental, relative amplitude,
# decay time constant in seconds). Ratios above the Nyquist limit are left out.
PARTIALS = [(1.0, 1.0, 0.38), (2.0, 0.22, 0.16), (2.76, 0.07, 0.08)]
ATTACK = 0.004   # seconds: no click at the strike
FADE = 0.040     # seconds of fade to silence at the end
PEAK = 0.85      # of full scale


def strike(t, start, f0):
    if t < start:
        return 0.0
    u = t - start
    attack = min(1.0, u / ATTACK)
    value = 0.0
    for ratio, amp, tau in PARTIALS:
        f = f0 * ratio
        if f >= RATE / 2 * 0.95:
            continue
        value += amp * math.exp(-u / tau) * math.sin(2 * math.pi * f * u)
    return attack * value


def main():
    raw = []
    for n in range(SAMPLES):
        t = n / RATE
        raw.append(sum(strike(t, start, f0) for start, f0 in STRIKES))
    peak = max(abs(v) for v in raw)
    fade_from = SAMPLES - int(FADE * RATE)
    data = bytearray()
    for n, v in enumerate(raw):
        gain = 1.0
        if n >= fade_from:
            gain = (SAMPLES - 1 - n) / (SAMPLES - 1 - fade_from)
        s = 128 + round(127 * PEAK * gain * v / peak)
        data.append(max(0, min(255, s)))
    out = pathlib.Path(__file__).resolve().parent.parent / "resources" / "sounds" / "WAVE_1.wav"
    out.parent.mkdir(parents=True, exist_ok=True)
    # 8-bit PCM is unsigned in a wave file. A chunk of odd length is
    # followed by a pad byte that its size does not count.
    pad = b"\0" if len(data) % 2 else b""
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + bytes(data) + pad
    out.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)
    print(f"{out}: {SAMPLES} samples, {SAMPLES / RATE:.3f} s")


if __name__ == "__main__":
    main()
