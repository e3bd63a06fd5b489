#!/usr/bin/env python3
"""Makes the sample novel "The Lighthouse" from code: draws its pictures, synthesises its sounds,
writes its Novel JSON and builds the novel file with kolma-cli.

usage: samples/faro/make.py [KOLMA_CLI]    (default: build/bin/kolma-cli of the tree)

Every byte of the pictures and sounds comes from the functions below; the random numbers are
seeded, so the same script makes the same files.
"""

import json
import math
import pathlib
import random
import struct
import subprocess
import sys
import wave
import zlib

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parent.parent
WIDTH, HEIGHT = 640, 360
RATE = 22050


# --- Pictures: a few shapes over a sky, written as PNG by hand ---

def write_png(path, pixels):
    """pixels: rows of (r, g, b) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                     + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Scene:
    """A picture built from layers: each layer colours the pixels it covers."""

    def __init__(self, sky_top, sky_bottom, sea_top=None, sea_bottom=None, horizon=0.62):
        self.sky_top, self.sky_bottom = sky_top, sky_bottom
        self.sea_top, self.sea_bottom = sea_top, sea_bottom
        self.horizon = horizon
        self.layers = []

    def add(self, layer):
        self.layers.append(layer)
        return self

    def pixel(self, x, y):
        v = y / HEIGHT
        if self.sea_top is not None and v > self.horizon:
            depth = (v - self.horizon) / (1 - self.horizon)
            ripple = 0.5 + 0.5 * math.sin(x * 0.09 + depth * 40 + math.sin(x * 0.013) * 3)
            colour = mix(self.sea_top, self.sea_bottom, depth)
            colour = mix(colour, (255, 255, 255), ripple * 0.08 * (1 - depth))
        else:
            colour = mix(self.sky_top, self.sky_bottom, v / self.horizon)
        for layer in self.layers:
            colour = layer(x, y, colour)
        return colour

    def save(self, path):
        write_png(path, [[self.pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)])


def disc(cx, cy, radius, colour, glow=0.0):
    def layer(x, y, under):
        d = math.hypot(x - cx, y - cy)
        if d <= radius:
            return colour
        if glow and d <= radius * (1 + glow):
            return mix(colour, under, (d - radius) / (radius * glow))
        return under
    return layer


def lighthouse(cx, base, height, lit=False):
    top = base - height

    def layer(x, y, under):
        if top <= y <= base:
            t = (y - top) / height
            half = 14 + 16 * t
            if abs(x - cx) <= half:
                stripe = int((y - top) / (height / 6)) % 2
                return (200, 40, 40) if stripe else (240, 236, 228)
        if top - 26 <= y < top and abs(x - cx) <= 12:
            return (255, 230, 120) if lit else (60, 60, 70)
        if top - 34 <= y < top - 26 and abs(x - cx) <= 16 - (y - top + 34):
            return (40, 40, 48)
        return under
    return layer


def beam(cx, cy, angle, spread):
    def layer(x, y, under):
        a = math.atan2(y - cy, x - cx)
        if abs(a - angle) < spread and x != cx:
            fade = 1 - abs(a - angle) / spread
            return mix(under, (255, 244, 190), 0.55 * fade)
        return under
    return layer


def hill(points, colour):
    """A ground line through (x, y) points, filled below."""
    def height_at(x):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            if x0 <= x <= x1:
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return HEIGHT

    def layer(x, y, under):
        return colour if y >= height_at(x) else under
    return layer


def stars(seed, count):
    rng = random.Random(seed)
    points = {(rng.randrange(WIDTH), rng.randrange(int(HEIGHT * 0.55))) for _ in range(count)}

    def layer(x, y, under):
        return (250, 250, 255) if (x, y) in points else under
    return layer


def boat(cx, cy, scale, sail=(236, 230, 214)):
    def layer(x, y, under):
        dx, dy = (x - cx) / scale, (y - cy) / scale
        if 0 <= dy <= 10 and abs(dx) <= 40 - dy * 1.5:
            return (90, 60, 40)
        if -60 <= dy < 0 and 0 <= dx <= 4:
            return (70, 50, 35)
        if -58 <= dy < -4 and -1 >= dx >= -36 * (dy + 60) / 56:
            return sail
        return under
    return layer


def stairs():
    def layer(x, y, under):
        step = int((x - 80) / 60)
        if 0 <= step < 8 and y > 320 - step * 32:
            shade = 110 + step * 12
            return (shade, shade - 10, shade - 25)
        if x < 60 or x > 590:
            return (70, 64, 60)
        return under
    return layer


def gears(cx, cy):
    def layer(x, y, under):
        d = math.hypot(x - cx, y - cy)
        teeth = 0.5 + 0.5 * math.copysign(1, math.sin(math.atan2(y - cy, x - cx) * 12))
        if d < 18:
            return (60, 60, 64)
        if d < 70 + 10 * teeth:
            return (176, 140, 70)
        if d < 78 and abs(y - cy) < 6:
            return (120, 120, 130)
        return under
    return layer


def draw_pictures(folder):
    folder.mkdir(exist_ok=True)
    dusk = ((40, 48, 98), (236, 150, 110), (46, 70, 110), (14, 26, 52))
    day = ((110, 170, 230), (220, 236, 250), (50, 120, 170), (16, 60, 100))
    night = ((6, 8, 26), (36, 44, 90), (10, 20, 46), (2, 6, 20))
    pictures = {
        "harbour.png": Scene(*dusk).add(disc(500, 200, 40, (255, 196, 120), 0.6))
        .add(lighthouse(150, 224, 150)).add(hill([(0, 230), (260, 235), (330, 360)], (50, 42, 46)))
        .add(boat(420, 236, 0.9)),
        "door.png": Scene((90, 80, 76), (130, 112, 100), horizon=1.0)
        .add(hill([(0, 330), (640, 330)], (70, 56, 44)))
        .add(lambda x, y, c: (120, 70, 40) if 240 <= x <= 400 and 70 <= y < 330 else c)
        .add(disc(380, 200, 7, (220, 190, 90))),
        "stairs.png": Scene((60, 56, 60), (100, 92, 90), horizon=1.0).add(stairs()),
        "lamp.png": Scene((30, 30, 40), (70, 66, 70), horizon=1.0).add(gears(320, 180))
        .add(disc(320, 180, 10, (250, 230, 160))),
        "beach.png": Scene(*day).add(disc(120, 70, 28, (255, 250, 220), 0.8))
        .add(hill([(0, 270), (640, 300)], (226, 204, 150))).add(lighthouse(560, 228, 110)),
        "light.png": Scene(*night).add(stars(7, 260)).add(beam(300, 108, -0.25, 0.12))
        .add(beam(300, 108, -math.pi + 0.25, 0.12)).add(lighthouse(300, 250, 130, lit=True))
        .add(hill([(0, 250), (640, 252)], (20, 22, 30))),
        "sail.png": Scene(*dusk).add(disc(320, 222, 60, (255, 170, 100), 0.3)).add(boat(330, 236, 0.6)),
        "stars.png": Scene(*night).add(stars(11, 420)).add(disc(520, 70, 22, (240, 240, 220), 0.4))
        .add(hill([(0, 280), (640, 300)], (30, 30, 40))),
    }
    for name, scene in pictures.items():
        scene.save(folder / name)


# --- Sounds: synthesised and written as 16-bit mono WAV ---

def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def sea(seconds=6.0, seed=3):
    """Filtered noise whose swell repeats exactly over the length, so that the loop has no seam."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    low = 0.0
    out = []
    for n in range(count):
        low += 0.02 * (rng.uniform(-1, 1) - low)
        swell = 0.35 + 0.65 * (0.5 - 0.5 * math.cos(2 * math.pi * 2 * n / count))
        out.append(low * 6 * swell)
    # Fade the first and last few milliseconds into each other so that the loop is seamless.
    edge = int(0.05 * RATE)
    for n in range(edge):
        t = n / edge
        out[n] = out[n] * t + out[count - edge + n] * (1 - t)
    return out[: count - edge]


def bell(frequency, seconds, partials=(1.0, 2.0, 2.76, 5.4)):
    out = []
    for n in range(int(seconds * RATE)):
        t = n / RATE
        out.append(sum(math.sin(2 * math.pi * frequency * p * t) * math.exp(-t * (1.5 + p)) / (i + 1)
                       for i, p in enumerate(partials)) * 0.4)
    return out


def horn(frequency=110.0, seconds=2.5):
    out = []
    for n in range(int(seconds * RATE)):
        t = n / RATE
        envelope = min(1.0, t * 4) * min(1.0, (seconds - t) * 2)
        tone = sum(math.sin(2 * math.pi * frequency * k * t) / k for k in range(1, 7))
        out.append(tone * envelope * 0.3)
    return out


def make_sounds(folder):
    folder.mkdir(exist_ok=True)
    write_wav(folder / "sea.wav", sea())
    write_wav(folder / "chime.wav", bell(880.0, 1.6))
    write_wav(folder / "bell.wav", bell(330.0, 3.0))
    write_wav(folder / "horn.wav", horn())


# --- The novel ---

def scene(identity, x, y, dialogue, picture=None, sound=None, loop=False, activity="narration", exits=(),
          **more):
    data = {"id": identity, "position": [float(x), float(y)], "activity": activity, "narrator": "Keeper",
            "dialogue": dialogue, "picture": picture and "img/" + picture, "sound": sound and "sounds/" + sound,
            "soundLoop": loop,
            "exits": [{"to": to, "label": label} for to, label in exits]}
    data.update(more)
    return data


def novel():
    scenes = [
        scene(0, 0, 0, "A boat leaves you on the old pier at dusk. The lighthouse above the harbour is dark.",
              "harbour.png", "sea.wav", True, exits=[(1, None)], narrator="", title="Arrival"),
        scene(1, 220, 0, "A voice from the door: \"Who goes there? Tell me your name, traveller.\"",
              "door.png", "sea.wav", True, "question", [(2, None)], variable="name", title="The keeper"),
        scene(2, 440, 0, "\"Welcome, %name%. My lamp went out three nights ago, and the ships are coming.\"",
              "door.png", "sea.wav", True, exits=[(3, None)]),
        scene(3, 660, 0, "\"Will you help me, %name%?\"", "harbour.png", "sea.wav", True, "choice",
              [(4, "Climb the lighthouse"), (6, "Walk along the beach"), (11, "Go back to the boat")],
              randomOrder=True, title="A choice in any order"),
        scene(4, 880, -180, "The stairs wind up and up. Somewhere above, something ticks.", "stairs.png",
              "chime.wav", exits=[(5, None)]),
        scene(5, 1100, -180, "The clockwork that turns the lamp is jammed. How will you set it turning?",
              "lamp.png", "chime.wav", activity="choice",
              exits=[(8, "Oil the wheels and turn the crank"), (12, "Take the clockwork apart")],
              title="The mechanism"),
        scene(6, 880, 180, "The tide is low. Footprints lead back towards the lighthouse.", "beach.png",
              "sea.wav", True, exits=[(7, None)]),
        scene(7, 1100, 180, "What now, %name%?", "beach.png", "sea.wav", True, "choice",
              [(4, "Follow the footprints"), (10, "Sit down and wait")]),
        scene(8, 1320, -180, "The lamp turns. Its light sweeps over the water, %name%, far out to the ships.",
              "light.png", "bell.wav", exits=[(9, None)]),
        scene(9, 1540, -180, "A ship answers with its horn. The keeper smiles: \"Thank you, %name%.\"",
              "light.png", "horn.wav", narrator="", title="The end"),
        scene(10, 1320, 180, "Night falls. No light shines, and the ships pass by in the dark.", "stars.png",
              "sea.wav", True, narrator="", title="A dead end"),
        scene(11, 880, 360, "You sail away. Behind you the lighthouse stays dark.", "sail.png", None,
              narrator="", title="Another dead end"),
        scene(12, 1320, -360, "Wheels and springs lie all over the floor. Put the clockwork together again.",
              "lamp.png", "chime.wav", activity="puzzle", title="A puzzle"),
    ]
    return {"title": "The Lighthouse", "author": "KOLMA", "version": "1", "created": "2026-12-24",
            "id": "6c69676874686f7573652d6b6f6c6d612d73616d706c652d6e6f76656c2d3031", "published": False,
            "protected": False, "start": 0, "scenes": scenes}


def main():
    cli = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else TOP / "build" / "bin" / "kolma-cli"
    draw_pictures(HERE / "img")
    make_sounds(HERE / "sounds")
    source = HERE / "faro.json"
    source.write_text(json.dumps(novel(), indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    subprocess.run([str(cli), "build", str(source), "-o", str(HERE / "faro.kolma")], check=True)


if __name__ == "__main__":
    main()
