#!/usr/bin/env python3
"""Writes the benchmark pictures as Pillow writes true-colour files.

Usage: make_pillow_pictures.py SOURCE_DIR OUT_DIR

SOURCE_DIR holds the four 8-bit BMP files that make_pictures writes
(one_colour.bmp, sprite_sheet.bmp, noise.bmp, small_sprites.bmp); for each
NAME this writes, with Pillow's defaults,
  OUT_DIR/NAME_pillow_24.bmp   24-bit BMP (bottom-up rows, 40-byte header)
  OUT_DIR/NAME_pillow_rgb.png  8-bit RGB PNG (Pillow's filter choice, zlib level 6)
"""
import pathlib
import sys

from PIL import Image

PICTURES = ("one_colour", "sprite_sheet", "noise", "small_sprites")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    source, out = (pathlib.Path(a) for a in sys.argv[1:])
    for name in PICTURES:
        with Image.open(source / f"{name}.bmp") as picture:
            rgb = picture.convert("RGB")
        rgb.save(out / f"{name}_pillow_24.bmp", format="BMP")
        rgb.save(out / f"{name}_pillow_rgb.png", format="PNG")


if __name__ == "__main__":
    main()
