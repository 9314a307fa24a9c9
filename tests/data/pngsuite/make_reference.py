"""Reference pictures of the PNG suite, read with Pillow's own PNG decoder.

For every file of png/ that Pillow reads, except the x* files (broken on
purpose), writes reference/NAME.ppm: the picture as 8-bit red, green and
blue (binary PPM, maxval 255), taken the way the converter takes samples:
alpha and tRNS dropped, gAMA and the like not applied, 1, 2 and 4-bit grey
widened by repeating bits, 16-bit samples cut to their high byte. For a
palette file it also writes reference/NAME.pgm: the indices as stored
(binary PGM, maxval 255).

Pillow gives 16-bit grey as whole 16-bit numbers (mode I), so those are cut
here; its other modes already hold 8-bit samples as described. Run from this
directory with Debian's python3 and python3-pil (/usr/bin/python3).
"""
import glob
import os
import sys

from PIL import Image


def rgb_of(image):
    if image.mode in ("I", "I;16", "I;16B"):
        grey = [v >> 8 for v in image.getdata()]
        return bytes(c for v in grey for c in (v, v, v))
    if image.mode == "P":
        return image.convert("RGB").tobytes()
    if image.mode in ("1", "L", "LA"):
        grey = image.convert("L").tobytes()
        return bytes(c for v in grey for c in (v, v, v))
    return image.convert("RGB").tobytes()


def main():
    os.makedirs("reference", exist_ok=True)
    for old in glob.glob("reference/*"):
        os.remove(old)
    written = 0
    for path in sorted(glob.glob("png/*.png")):
        name = os.path.basename(path)[:-4]
        if name.startswith("x"):
            continue
        with Image.open(path) as image:
            image.load()
            width, height = image.size
            with open(f"reference/{name}.ppm", "wb") as out:
                out.write(b"P6\n%d %d\n255\n" % (width, height))
                out.write(rgb_of(image))
            if image.mode == "P":
                with open(f"reference/{name}.pgm", "wb") as out:
                    out.write(b"P5\n%d %d\n255\n" % (width, height))
                    out.write(image.tobytes())
        written += 1
    print(f"{written} reference pictures written", file=sys.stderr)


if __name__ == "__main__":
    main()
