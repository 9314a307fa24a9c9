"""Source pictures for the GIF writer tests, and their Pillow GIF files.

Writes each picture as a binary PPM (P6, maxval 255), then saves the Pillow
GIF files. Run from this directory with Debian's python3 and python3-pil;
make_gif_writers.sh does that and writes the other tools' files. With the
argument "check", it instead reads every GIF file of the directory with
Pillow and fails unless the first image of each gives its source picture at
every pixel; the source is named by the file name up to its first "_".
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


def colours(n, shift=0):
    # Distinct triples whose components are mostly not multiples of 4, so
    # that the reduction to 6 bits matters.
    return [(((i + shift) * 53 + 17) % 256, ((i + shift) * 97 + 101) % 256, ((i + shift) * 29 + 202) % 256)
            for i in range(n)]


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


# name: (width, height, colour table, seed). c16 is tall enough (16 rows
# and more) for Pillow to interlace it; other is the second image of the
# files with several images.
PICTURES = {
    "c12": (21, 9, colours(12), 1),
    "c200": (37, 11, colours(200), 2),
    "c16": (24, 20, colours(16), 3),
    "other": (21, 9, colours(7, shift=40), 4),
}

# The c12 picture on a larger screen: where the first image is put, and the
# entry of its table that colours the rest.
SCREEN = (30, 14)
POSITION = (5, 3)
BACKGROUND = 5


def write_ppm(name, width, height, rgb):
    with open(f"{name}.ppm", "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(bytes(c for pixel in rgb for c in pixel))


def palettized(width, height, table, rows):
    image = Image.new("P", (width, height))
    image.putpalette([c for entry in table for c in entry])
    image.putdata([i for row in rows for i in row])
    return image


def on_screen(width, height, table, rows):
    """The screen's pixels: the background entry, and the picture at POSITION."""
    screen = [[table[BACKGROUND]] * SCREEN[0] for _ in range(SCREEN[1])]
    for y in range(height):
        for x in range(width):
            screen[POSITION[1] + y][POSITION[0] + x] = table[rows[y][x]]
    return [pixel for row in screen for pixel in row]


def gives_source(gif):
    """Pillow paints a first image smaller than the screen on index 0, not on
    the background index: there the image's area is compared, and the
    background entry with the source's colour outside it."""
    source = Image.open(gif.split("_")[0] + ".ppm").convert("RGB")
    written = Image.open(gif)
    if written.size != source.size:
        return False
    box = written.tile[0][1]
    rgb = written.convert("RGB")
    if box != (0, 0) + written.size:
        entry = written.info["background"]
        background = tuple(written.getpalette()[3 * entry:3 * entry + 3])
        if background != source.getpixel((0, 0)):
            return False
        rgb, source = rgb.crop(box), source.crop(box)
    return list(rgb.getdata()) == list(source.getdata())


def check():
    wrong = 0
    for gif in sorted(glob.glob("*.gif")):
        if not gives_source(gif):
            print(f"{gif} does not give its source picture", file=sys.stderr)
            wrong += 1
    return 1 if wrong else 0


def main():
    images = {}
    for name, (width, height, table, seed) in PICTURES.items():
        rows = indices(width, height, len(table), seed)
        write_ppm(name, width, height, [table[i] for row in rows for i in row])
        images[name] = palettized(width, height, table, rows)
    width, height, table, seed = PICTURES["c12"]
    write_ppm("c12screen", SCREEN[0], SCREEN[1], on_screen(width, height, table, indices(width, height, 12, seed)))

    for name in ("c12", "c200", "c16"):
        images[name].save(f"{name}_pil.gif")
    # Two images: the second, of other colours, gets a local table.
    images["c12"].save("c12_pil_frames.gif", save_all=True, append_images=[images["other"]])
    # A local table on the first image: Pillow writes the table it was given
    # (256 entries, the 244 unused ones of their own colours) as the local
    # one, and the 12 entries in use, padded to 16, as the global one.
    wide = images["c12"].copy()
    wide.putpalette([c for entry in PICTURES["c12"][2] + colours(244, shift=100) for c in entry])
    wide.save("c12_pil_local.gif", include_color_table=True)


if __name__ == "__main__":
    if sys.argv[1:] == ["check"]:
        sys.exit(check())
    main()
