#!/usr/bin/python3
"""Gathers the corpus of bench/quantize/ from Debian packages installed here.

    apt-get install -y --no-install-recommends adwaita-icon-theme pingus-data lbreakout2-data gnome-backgrounds python3-pil
    bench/quantize/make_corpus.py [OUT_DIR]

Takes a fixed choice of pictures from each package (every k-th file of the
sorted list), scales down those over 65,535 pixels (Lanczos, aspect kept)
and writes them as PNG files, with alpha where the source has it, named by
their package. Gradients are generated. corpus/README.md lists the sources
and their licences.
"""
import glob
import os
import sys

from PIL import Image

MAX_PIXELS = 65535

SOURCES = [
    # (prefix, glob, how many)
    ("adwaita", "/usr/share/icons/Adwaita/96x96/legacy/*.png", 14),
    ("adwaita", "/usr/share/icons/Adwaita/512x512/places/*.png", 6),
    ("adwaita", "/usr/share/icons/Adwaita/512x512/mimetypes/*.png", 6),
    ("adwaita", "/usr/share/icons/Adwaita/64x64/apps/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/pingus/player0/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/groundpieces/transparent/foliage/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/groundpieces/ground/real/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/core/menu/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/core/worldmap/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/groundpieces/ground/snow/*.png", 6),
    ("pingus", "/usr/share/games/pingus/data/images/textures/*.jpg", 10),
    ("pingus", "/usr/share/games/pingus/data/images/worldmaps/*.jpg", 4),
    ("lbreakout2", "/usr/share/games/lbreakout2/gfx/*/*.png", 14),
    ("gnome-backgrounds", "/usr/share/backgrounds/gnome/*.webp", 8),
]


def fitted(image):
    w, h = image.size
    if w * h <= MAX_PIXELS:
        return image
    scale = (MAX_PIXELS / (w * h)) ** 0.5
    nw, nh = max(1, int(w * scale)), max(1, int(h * scale))
    while nw * nh > MAX_PIXELS:
        nw -= 1
    return image.resize((nw, nh), Image.LANCZOS)


def gradients(out):
    made = []
    specs = [("grey_ramp", 256, 200), ("rgb_sweep", 320, 200), ("radial", 255, 255), ("alpha_fade", 200, 200),
             ("sky", 320, 180), ("hue_wheel", 240, 240)]
    for name, w, h in specs:
        image = Image.new("RGBA", (w, h))
        px = image.load()
        for y in range(h):
            for x in range(w):
                if name == "grey_ramp":
                    v = x * 255 // (w - 1)
                    c = (v, v, v, 255)
                elif name == "rgb_sweep":
                    c = (x * 255 // (w - 1), y * 255 // (h - 1), (x + y) * 255 // (w + h - 2), 255)
                elif name == "radial":
                    d = min(255, int(((x - w / 2) ** 2 + (y - h / 2) ** 2) ** 0.5 * 2))
                    c = (255 - d, 128 + d // 2, d, 255)
                elif name == "alpha_fade":
                    c = (40 + x // 2, 200 - y // 2, 120, 255 if (x + y) % 200 < 150 else 0)
                elif name == "sky":
                    c = (30 + y // 3, 80 + y // 2, 255 - y // 4, 255)
                else:
                    import colorsys
                    import math
                    a = (math.atan2(y - h / 2, x - w / 2) / (2 * math.pi)) % 1.0
                    r = min(1.0, (((x - w / 2) ** 2 + (y - h / 2) ** 2) ** 0.5) / (w / 2))
                    rr, gg, bb = colorsys.hsv_to_rgb(a, r, 1.0)
                    c = (int(rr * 255), int(gg * 255), int(bb * 255), 255)
                px[x, y] = c
        path = os.path.join(out, "generated_%s.png" % name)
        image.save(path)
        made.append(path)
    return made


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for prefix, pattern, count in SOURCES:
        files = sorted(glob.glob(pattern))
        if not files:
            print("missing: %s (install its package)" % pattern, file=sys.stderr)
            continue
        step = max(1, len(files) // count)
        for path in files[::step][:count]:
            image = Image.open(path)
            image = image.convert("RGBA" if ("A" in image.getbands() or "transparency" in image.info) else "RGB")
            image = fitted(image)
            folder = os.path.basename(os.path.dirname(path))
            name = "%s_%s_%s.png" % (prefix, folder, os.path.splitext(os.path.basename(path))[0])
            image.save(os.path.join(out, name), optimize=True)
    gradients(out)


if __name__ == "__main__":
    main()
