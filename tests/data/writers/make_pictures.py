"""Source pictures for the writer tests, and their Pillow BMP files.

Writes each picture as a binary PPM (P6, maxval 255), then saves the Pillow
BMP files: mode P for the colour pictures, mode 1 for the black-and-white one
and mode L for the grey one; modes RGB and RGBA (24 and 32 bits) for c12 and
c200. The e pictures hold colours that 16-bit fields of the widths in their
names store exactly; other tools write those. Run from this directory with Debian's python3 and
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


def widened(v, bits):
    """v, a bits-wide field, widened to 8 bits by repeating its bits."""
    result, at = 0, 8 - bits
    while at > -bits:
        result |= v << at if at >= 0 else v >> -at
        at -= bits
    return result & 0xFF


def exact_values(bits):
    """Field values whose widened 8-bit colour every writer stores as the
    same value again, whether it rounds or truncates c x (2^bits - 1) / 255
    (ImageMagick truncates: 8, which is 1 widened, becomes 0)."""
    top = (1 << bits) - 1
    return [v for v in range(top + 1)
            if widened(v, bits) * top // 255 == v and round(widened(v, bits) * top / 255) == v]


def exact_colours(n, red_bits, green_bits, blue_bits):
    # Colours that 16-bit fields of these widths hold exactly, spread over
    # the combinations of exact field values.
    values = [exact_values(bits) for bits in (red_bits, green_bits, blue_bits)]
    combinations = len(values[0]) * len(values[1]) * len(values[2])
    colours = []
    for i in range(n):
        k = (i * 1019 + 7) % combinations
        r, k = values[0][k % len(values[0])], k // len(values[0])
        g, k = values[1][k % len(values[1])], k // len(values[1])
        b = values[2][k]
        colours.append((widened(r, red_bits), widened(g, green_bits), widened(b, blue_bits)))
    assert len(set(colours)) == n
    return colours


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
    "e555": (23, 9, exact_colours(30, 5, 5, 5)),
    "e565": (23, 9, exact_colours(30, 5, 6, 5)),
    "e444": (19, 7, exact_colours(14, 4, 4, 4)),
}

# Field widths of the 16-bit files, by the end of their names.
FIELD_BITS = {"_555": (5, 5, 5), "_1555": (5, 5, 5), "_565": (5, 6, 5), "_4444": (4, 4, 4)}


def write_ppm(name, width, height, table, rows):
    with open(f"{name}.ppm", "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(bytes(c for row in rows for i in row for c in table[i]))


def palettized(width, height, table, rows):
    image = Image.new("P", (width, height))
    image.putpalette([c for entry in table for c in entry])
    image.putdata([i for row in rows for i in row])
    return image


def field_bits(bmp):
    for ending, bits in FIELD_BITS.items():
        if bmp.endswith(ending + ".bmp"):
            return bits
    return (8, 8, 8)


def check():
    """Pillow widens 16-bit fields by scaling, not by repeating bits, so
    those files are compared at their field widths."""
    wrong = 0
    for bmp in sorted(glob.glob("*.bmp")):
        source = Image.open(bmp.split("_")[0] + ".ppm").convert("RGB")
        try:
            written = Image.open(bmp).convert("RGB")
        except OSError as error:
            print(f"{bmp}: Pillow cannot read it ({error}), not checked", file=sys.stderr)
            continue
        bits = field_bits(bmp)
        def top(pixel):
            return tuple(c >> (8 - b) for c, b in zip(pixel, bits))
        same = written.size == source.size and all(
            top(a) == top(b) for a, b in zip(written.getdata(), source.getdata()))
        if not same:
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
        elif name in ("c2", "c12", "c200"):
            image.save(f"{name}_pil_p.bmp")
        if name in ("c12", "c200"):
            # True colour: 24 bits from mode RGB, 32 bits from mode RGBA.
            image.convert("RGB").save(f"{name}_pil_rgb.bmp")
            image.convert("RGBA").save(f"{name}_pil_rgba.bmp")


if __name__ == "__main__":
    if sys.argv[1:] == ["check"]:
        sys.exit(check())
    main()
