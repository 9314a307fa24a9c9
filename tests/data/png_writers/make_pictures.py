"""Source pictures for the PNG writer tests, and Pillow's PNG files of them.

Writes each source picture as a binary PPM or PGM (8 bits, or 16 bits with
maxval 65535) and, for the pictures written with alpha, an alpha mask
alpha_NAME.pgm of the same size; then saves the files Pillow writes (no
Pillow mode holds 2 or 4-bit grey, 16-bit colour or 16-bit alpha, and Pillow
writes no interlaced PNG). Run from this directory with Debian's python3
and python3-pil; make_writers.sh does that and writes the other tools'
files.

With the argument "check", it instead reads every PNG file of the directory
with Pillow and fails unless each gives its source picture at every pixel
(alpha dropped, 16-bit samples cut to their high byte), and writes the
stored indices of every palette file as indices/NAME.pgm.
"""
import glob
import os
import sys

from PIL import Image


class Lcg:
    """A small fixed random sequence, so the pictures never change."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) % n


def indices(width, height, n, seed):
    """Rows by turn: runs of five, two rows of noise, one colour for the row.

    The first n noise pixels are a shuffle of all n indices, so every entry
    is used; the rest of the noise is random.
    """
    rng = Lcg(seed)
    order = list(range(n))
    for i in range(n - 1, 0, -1):
        j = rng.below(i + 1)
        order[i], order[j] = order[j], order[i]
    noise = 0
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            kind = y % 4
            if kind == 0:
                row.append((x // 5 + y) % n)
            elif kind == 3:
                row.append((y * 7) % n)
            else:
                row.append(order[noise] if noise < n else rng.below(n))
                noise += 1
        rows.append(row)
    assert len({i for row in rows for i in row}) == n, "not every entry used"
    return rows


def colours(n):
    # Distinct colours whose components are mostly not multiples of 4, and
    # whose reductions to 6 bits are distinct too.
    table = [((i * 53 + 17) % 256, (i * 97 + 101) % 256, (i * 29 + 202) % 256) for i in range(n)]
    assert len({tuple(c >> 2 for c in e) for e in table}) == n
    return table


def colours_16(n, seed):
    # 16-bit colours: distinct high bytes (and reductions), random low bytes.
    rng = Lcg(seed)
    return [tuple((c << 8) | rng.below(256) for c in e) for e in colours(n)]


def greys(values):
    return [(v, v, v) for v in values]


def greys_16(n, seed):
    rng = Lcg(seed)
    return [(v, v, v) for v in ((i * 4 + 1) << 8 | rng.below(256) for i in range(n))]


# name: (width, height, table of entries, maxval, grey)
PICTURES = {
    "c2": (13, 7, colours(2), 255, False),
    "c4": (15, 9, colours(4), 255, False),
    "c12": (21, 9, colours(12), 255, False),
    "c200": (37, 11, colours(200), 255, False),
    "c40w": (19, 7, colours_16(40, 7), 65535, False),
    "g2": (13, 7, greys([0, 255]), 255, True),
    "g4": (15, 9, greys([0, 85, 170, 255]), 255, True),
    "g16": (21, 9, greys([v * 17 for v in range(16)]), 255, True),
    "g60": (37, 11, greys([(i * 4 + 2) for i in range(60)]), 255, True),
    "g40w": (19, 7, greys_16(40, 9), 65535, True),
}

# The pictures written with alpha, and the writers' alpha depth.
ALPHA = {"c200": 255, "c40w": 65535, "g60": 255, "g40w": 65535}


def sample_bytes(values, maxval):
    if maxval == 255:
        return bytes(values)
    return b"".join(v.to_bytes(2, "big") for v in values)


def write_picture(name, width, height, table, maxval, grey, rows):
    with open(f"{name}.{'pgm' if grey else 'ppm'}", "wb") as out:
        out.write(b"%s\n%d %d\n%d\n" % (b"P5" if grey else b"P6", width, height, maxval))
        pixels = [table[i] for row in rows for i in row]
        out.write(sample_bytes([p[0] for p in pixels] if grey else [c for p in pixels for c in p], maxval))


def alpha_values(width, height, maxval):
    # Every fourth pixel fully transparent, the others of varied alpha: the
    # converter must take the stored colour under any alpha.
    return [0 if (x + y) % 4 == 0 else (x * 37 + y * 91) % (maxval + 1) for y in range(height) for x in range(width)]


def write_alpha(name, width, height, maxval):
    with open(f"alpha_{name}.pgm", "wb") as out:
        out.write(b"P5\n%d %d\n%d\n" % (width, height, maxval))
        out.write(sample_bytes(alpha_values(width, height, maxval), maxval))


def pillow_files(name, width, height, table, maxval, grey, rows):
    """The files Pillow writes of one picture."""
    flat = [i for row in rows for i in row]
    if name in ("c2", "c4", "c12", "c200"):
        image = Image.new("P", (width, height))
        image.putpalette([c for entry in table for c in entry])
        image.putdata(flat)
        bits = {"c2": 1, "c4": 2, "c12": 4, "c200": 8}[name]
        image.save(f"{name}_pil_p{bits}.png", bits=bits)
    if name in ("c12", "c200"):
        Image.frombytes("RGB", (width, height), bytes(c for i in flat for c in table[i])).save(f"{name}_pil_rgb8.png")
    if name == "g2":
        Image.frombytes("L", (width, height), bytes(table[i][0] for i in flat)).convert(
            "1", dither=Image.Dither.NONE).save(f"{name}_pil_g1.png")
    if name == "g60":
        Image.frombytes("L", (width, height), bytes(table[i][0] for i in flat)).save(f"{name}_pil_g8.png")
    if name == "g40w":
        image = Image.new("I;16", (width, height))
        image.putdata([table[i][0] for i in flat])
        image.save(f"{name}_pil_g16.png")
    if name in ALPHA and maxval == 255:
        alpha = Image.frombytes("L", (width, height), bytes(alpha_values(width, height, 255)))
        if grey:
            picture = Image.frombytes("L", (width, height), bytes(table[i][0] for i in flat))
            Image.merge("LA", (picture, alpha)).save(f"{name}_pil_ga8.png")
        else:
            picture = Image.frombytes("RGB", (width, height), bytes(c for i in flat for c in table[i]))
            Image.merge("RGBA", (*picture.split(), alpha)).save(f"{name}_pil_rgba8.png")


def read_netpbm(path):
    """Width, height, channels and samples of a P5 or P6 file without comments."""
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    header = len(b" ".join(fields[:4])) + 1
    raw = data[header:]
    channels = 3 if magic == b"P6" else 1
    if maxval > 255:
        samples = [int.from_bytes(raw[i:i + 2], "big") >> 8 for i in range(0, len(raw), 2)]
    else:
        samples = list(raw)
    return width, height, channels, samples


def source_rgb(name):
    """The source picture's 8-bit colours: the high byte of 16-bit samples."""
    for extension in ("ppm", "pgm"):
        if os.path.exists(f"{name}.{extension}"):
            _, _, channels, samples = read_netpbm(f"{name}.{extension}")
            if channels == 1:
                return [(v, v, v) for v in samples]
            return [tuple(samples[i:i + 3]) for i in range(0, len(samples), 3)]
    raise FileNotFoundError(name)


def decoded_rgb(png):
    with Image.open(png) as image:
        image.load()
        if image.mode in ("I", "I;16", "I;16B"):
            return [(v >> 8,) * 3 for v in image.getdata()]
        if image.mode == "LA":
            return [(v, v, v) for v in image.getchannel("L").getdata()]
        if image.mode == "RGBA":
            return [p[:3] for p in image.getdata()]
        return list(image.convert("RGB").getdata())


def check():
    os.makedirs("indices", exist_ok=True)
    for old in glob.glob("indices/*.pgm"):
        os.remove(old)
    wrong = 0
    for png in sorted(glob.glob("*.png")):
        source = source_rgb(png.split("_")[0])
        if decoded_rgb(png) != source:
            print(f"{png} does not give its source picture", file=sys.stderr)
            wrong += 1
        with Image.open(png) as image:
            if image.mode == "P":
                with open(f"indices/{png[:-4]}.pgm", "wb") as out:
                    out.write(b"P5\n%d %d\n255\n" % image.size)
                    out.write(image.tobytes())
    return 1 if wrong else 0


def main():
    for seed, (name, (width, height, table, maxval, grey)) in enumerate(PICTURES.items(), start=1):
        rows = indices(width, height, len(table), seed)
        write_picture(name, width, height, table, maxval, grey, rows)
        if name in ALPHA:
            write_alpha(name, width, height, ALPHA[name])
        pillow_files(name, width, height, table, maxval, grey, rows)


if __name__ == "__main__":
    if sys.argv[1:] == ["check"]:
        sys.exit(check())
    main()
