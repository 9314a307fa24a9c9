"""The frames of the animated GIF fixtures, and what Pillow shows of them.

Run by make_gif_frames.sh with Debian's python3 (its Pillow 9.4):
  make_frames.py images   writes each frame as its own one-image GIF file
                          (frames/NAME_N.gif) and prints the gifsicle
                          arguments that join them into NAME.gif
  make_frames.py shown    writes, for each NAME.gif, Pillow's composed
                          frames stacked top to bottom: NAME.ppm (RGB of
                          Pillow's RGBA) and NAME.pgm (its alpha)
"""
import os
import sys

from PIL import Image

# Two tables of 8 colours; entry 7 is the transparent index where a frame
# has one. B holds colours A does not, so a frame with it gets a local table.
TABLE_A = [(200, 30, 30), (30, 200, 30), (30, 30, 200), (230, 230, 40),
           (40, 220, 220), (220, 40, 220), (250, 250, 250), (9, 99, 9)]
TABLE_B = [(120, 60, 10), (10, 120, 60), (60, 10, 120), (150, 150, 150),
           (5, 5, 5), (180, 90, 140), (90, 180, 140), (77, 7, 77)]
TRANSPARENT = 7


def pattern(width, height, seed, with_transparent):
    """Indices 0..6 in a pattern, with index 7 on a diagonal band."""
    indices = []
    for y in range(height):
        for x in range(width):
            if with_transparent and (x + y + seed) % 4 == 0:
                indices.append(TRANSPARENT)
            else:
                indices.append((x * 3 + y * 5 + seed) % 7)
    return indices


def table_of(colours):
    return [component for colour in colours for component in colour]


# Each fixture: screen size, background index, and its frames as
# (left, top, width, height, table, transparent, disposal).
def three_frames(disposal, transparent):
    return [(0, 0, 8, 6, TABLE_A, transparent, disposal),
            (2, 1, 4, 3, TABLE_A, transparent, disposal),
            (3, 2, 5, 4, TABLE_B, transparent, disposal)]


# Two tables of 256 distinct colours, none in both.
FIRST_256 = [(i, 255 - i, (i * 7) % 256) for i in range(256)]
SECOND_256 = [((i * 5) % 256, i, 128 + i // 2) for i in range(256)]


def many_colours(width):
    # Frame 1 over the whole screen, frame 2 (with a local table) over its
    # upper half: on a 16 x 16 screen the composed frame 2 holds 128 + 128
    # colours, which fit one table; on a 32 x 16 one more than 256.
    return (width, 16, 0, [(0, 0, width, 16, FIRST_256, False, 1),
                           (0, 0, width, 8, SECOND_256, False, 1)])


FIXTURES = {
    "disposal_none": (8, 6, 3, three_frames(0, True)),
    "disposal_keep": (8, 6, 3, three_frames(1, True)),
    "disposal_background": (8, 6, 3, three_frames(2, True)),
    "disposal_background_opaque": (8, 6, 3, three_frames(2, False)),
    "disposal_previous": (8, 6, 3, three_frames(3, True)),
    # 1 keep, 3 previous, 2 background, 1 keep: frame 3 is drawn after a
    # restore to previous, frame 4 after a restore to background.
    "disposal_mixed": (8, 6, 3, [(0, 0, 8, 6, TABLE_A, True, 1), (1, 1, 5, 4, TABLE_A, True, 3),
                                 (2, 0, 4, 5, TABLE_A, True, 2), (0, 3, 8, 3, TABLE_B, True, 1)]),
    "colours_256": many_colours(16),
    "colours_over_256": many_colours(32),
}


def frame_image(number, frame):
    left, top, width, height, colours, transparent, _ = frame
    image = Image.new("P", (width, height))
    if len(colours) == 256:
        image.putdata([(i * 37 + number) % 256 for i in range(width * height)])
    else:
        image.putdata(pattern(width, height, number, transparent))
    image.putpalette(table_of(colours))
    return image


def write_images():
    os.makedirs("frames", exist_ok=True)
    for name, (width, height, background, frames) in FIXTURES.items():
        arguments = ["--logical-screen", f"{width}x{height}",
                     "--background", "#%02x%02x%02x" % frames[0][4][background]]
        for number, frame in enumerate(frames, 1):
            path = f"frames/{name}_{number}.gif"
            options = {"transparency": TRANSPARENT} if frame[5] else {}
            frame_image(number, frame).save(path, optimize=False, **options)
            arguments += [f"--disposal={frame[6]}", f"--position={frame[0]},{frame[1]}", path]
        print(name, " ".join(arguments))


def write_shown():
    for name in FIXTURES:
        with Image.open(f"{name}.gif") as image:
            shown = []
            for number in range(image.n_frames):
                image.seek(number)
                shown.append(image.convert("RGBA"))
        width, height = shown[0].size
        stacked = Image.new("RGBA", (width, height * len(shown)))
        for number, frame in enumerate(shown):
            stacked.paste(frame, (0, height * number))
        stacked.convert("RGB").save(f"{name}.ppm")
        stacked.getchannel("A").save(f"{name}.pgm")


if __name__ == "__main__":
    {"images": write_images, "shown": write_shown}[sys.argv[1]]()
