"""Source pictures for the writer tests, and their Pillow BMP files.

Writes each picture as a binary PPM (P6, maxval 255), then saves the Pillow
BMP files: mode P for the colour pictures, mode 1 for the black-and-white one
and mode L for the grey one. Run from this directory with Debian's python3 and
python3-pil; make_writers.sh does that and writes the other tools' files.
With the argument "check", it instead reads every BMP file of the directory
with Pillow and fails unless each gives its source picture at every pixel.
"""
import glob
import sys

from PIL import Image


class Lcg:
    """A small fixed random sequence, so the pictures never change."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) % n


def colours(n):
    # Distinct triples whose components are mostly not multiples of 4, so
    # that the reduction to 6 bits matters.
    return [((i * 53 + 17) % 256, (i * 97 + 101) % 256, (i * 29 + 202) % 256) for i in range(n)]


def greys(n):
    return [(i * 23 + 1,) * 3 for i in range(n)]


def indices(width, height, n, seed):
    """Rows by turn: runs of six, two rows of noise, one colour for the row.

    The first n noise pixels are a shuffle of all n indices, so every colour
    appears; the rest of the noise is random.
    """
    rng = Lcg(seed)
    order = list(range(n))
    for i in range(n - 1, 0, -1):
        j = rng.below(i + 1)
        order[i], order[j] = order[j], order[i]
    noise_count = 0
    rows = []
    for y in range(height):
        kind = y % 4
        row = []
        for x in range(width):
            if kind == 0:
                row.append((x // 6 + y) % n)
            elif kind == 3:
                row.append((y * 7) % n)
            else:
                row.append(order[noise_count] if noise_count < n else rng.below(n))
                noise_count += 1
        rows.append(row)
    used = {i for row in rows for i in row}
    assert len(used) == n, f"{len(used)} of {n} colours used"
    return rows


# name: (width, height, colour table)
PICTURES = {
    "c2": (13, 7, colours(2)),
    "c12": (21, 9, colours(12)),
    "c200": (37, 11, colours(200)),
    "bw": (13, 7, [(0, 0, 0), (255, 255, 255)]),
    "grey": (21, 9, greys(12)),
}


def write_ppm(name, width, height, table, rows):
    with open(f"{name}.ppm", "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(bytes(c for row in rows for i in row for c in table[i]))


def palettized(width, height, table, rows):
    image = Image.new("P", (width, height))
    image.putpalette([c for entry in table for c in entry])
    image.putdata([i for row in rows for i in row])
    return image


def check():
    wrong = 0
    for bmp in sorted(glob.glob("*.bmp")):
        source = Image.open(bmp.split("_")[0] + ".ppm").convert("RGB")
        written = Image.open(bmp)
        if written.size != source.size or list(written.convert("RGB").getdata()) != list(source.getdata()):
            print(f"{bmp} does not give its source picture", file=sys.stderr)
            wrong += 1
    return 1 if wrong else 0


def main():
    for seed, (name, (width, height, table)) in enumerate(PICTURES.items(), start=1):
        rows = indices(width, height, len(table), seed)
        write_ppm(name, width, height, table, rows)
        image = palettized(width, height, table, rows)
        if name == "bw":
            image.convert("RGB").convert("1", dither=Image.Dither.NONE).save(f"{name}_pil_1.bmp")
        elif name == "grey":
            image.convert("L").save(f"{name}_pil_l.bmp")
        else:
            image.save(f"{name}_pil_p.bmp")


if __name__ == "__main__":
    if sys.argv[1:] == ["check"]:
        sys.exit(check())
    main()
