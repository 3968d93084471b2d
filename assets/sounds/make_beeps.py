#!/usr/bin/env python3
"""Writes the placeholder sound effects of this folder: short 16-bit mono WAV tones.

Run from anywhere: python3 assets/sounds/make_beeps.py. Each sound is a list of
(seconds, start Hz, end Hz) segments with a short fade at both ends, so they click less.
"""
import math
import os
import random
import struct
import wave

RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))

SOUNDS = {
    "UIButton": [(0.06, 900, 900)],
    "Buy": [(0.07, 660, 660), (0.09, 990, 990)],
    "Main/Coin": [(0.05, 1320, 1320), (0.12, 1760, 1760)],
    "WeedCrush": [(0.16, 220, 110)],
    "Jam/PlaneLaunching": [(0.28, 300, 900)],
    "Chip/Crush": [(0.05, 700, 500), (0.08, 500, 180)],
    "Chip/Land": [(0.04, 200, 140)],
    "Goals/TickTock": [(0.03, 1500, 1500), (0.05, 0, 0), (0.03, 1100, 1100)],
    "Goals/Praise": [(0.08, 523, 523), (0.08, 659, 659), (0.14, 784, 784)],
}


def tone(segments, noise=False):
    samples = []
    phase = 0.0
    for seconds, f0, f1 in segments:
        n = int(seconds * RATE)
        for i in range(n):
            f = f0 + (f1 - f0) * i / max(1, n - 1)
            phase += 2 * math.pi * f / RATE
            fade = min(1.0, i / (0.005 * RATE), (n - 1 - i) / (0.01 * RATE))
            value = math.sin(phase)
            if noise:
                value = 0.6 * value + 0.4 * random.uniform(-1, 1)
            samples.append(int(0.5 * 32767 * value * max(0.0, fade)))
    return samples


def main():
    random.seed(7)
    for name, segments in SOUNDS.items():
        path = os.path.join(HERE, name + ".wav")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = tone(segments, noise=(name == "WeedCrush"))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack("<%dh" % len(data), *data))


if __name__ == "__main__":
    main()
