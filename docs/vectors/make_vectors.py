#!/usr/bin/env python3
"""Writes the CBM test vectors of this folder and their manifest, vectors.tsv.

Run from anywhere: python3 docs/vectors/make_vectors.py. The files it writes
are committed; the tests read them, never this script. For each vector that
a reader accepts it also writes NAME.txt, the picture a viewer shows: its
width and height, its palette widened to 8 bits, and its indices, top row
first. The picture is worked out here from the bytes, by a reader written
for this script alone (read_cbm below).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_PIXELS = 65535


def header(width, height, count, length):
    return struct.pack("<BHHBH", 0x63, width, height, count, length)


def cbm(width, height, palette, runs):
    """A file of these numbers: palette a list of (r, g, b), runs of (index, length)."""
    body = b"".join(bytes(entry) for entry in palette)
    data = b"".join(bytes(run) for run in runs)
    return header(width, height, len(palette), len(data)) + body + data


def widen(component):
    return (component << 2) | (component >> 4)


class Refused(Exception):
    pass


def identifies(data):
    """The identification rule: the header and palette present can be a valid file's."""
    if not data or data[0] != 0x63:
        return False
    n = len(data)
    if n >= 4:
        width = data[1] | data[2] << 8
        if n == 4:
            return width * data[3] <= MAX_PIXELS
        pixels = width * (data[3] | data[4] << 8)
        if pixels > MAX_PIXELS:
            return False
        if n >= 6 and pixels > 0 and data[5] == 0:
            return False
        if n >= 7:
            def fits(length):
                if pixels == 0:
                    return length == 0
                return length % 2 == 0 and 2 * -(-pixels // 255) <= length <= 2 * pixels
            lengths = [data[6] | data[7] << 8] if n >= 8 else [data[6] | high << 8 for high in range(256)]
            if not any(fits(length) for length in lengths):
                return False
    palette = data[8:8 + 3 * data[5]] if n >= 8 else b""
    return all(c < 64 for c in palette)


def named_by_magic(data):
    """What data/cbm.magic, which file(1) reads, names a CBM file: the same
    rule, as far as file(1) can express it from a file's first 32 bytes,
    and for a picture a first run whose length is not 0."""
    if len(data) < 8 or data[0] != 0x63:
        return False
    tag, width, height, count, length = struct.unpack("<BHHBH", data[:8])
    if width == 0 or height == 0:
        if length != 0:
            return False
    else:
        # height from 2^k to 2^(k+1) - 1: width at most 65535 / 2^k
        if width > MAX_PIXELS // (1 << (height.bit_length() - 1)):
            return False
        if count == 0 or length == 0 or length % 2:
            return False
        first_length = 8 + 3 * count + 1
        if len(data) <= first_length or data[first_length] == 0:
            return False
    checked = count if count < 4 else 4 if count < 8 else 8
    palette = data[8:8 + 3 * checked]
    return len(palette) == 3 * checked and all(c < 64 for c in palette)


def read_cbm(data):
    """(width, height, palette, indices) of the picture a viewer shows, or Refused(reason)."""
    if not data:
        raise Refused("empty_file")
    if data[0] != 0x63:
        raise Refused("cbm_not_cbm")
    if len(data) < 8:
        raise Refused("cbm_truncated_header" if identifies(data) else "cbm_not_cbm")
    tag, width, height, count, length = struct.unpack("<BHHBH", data[:8])
    expected = 8 + 3 * count + length
    if len(data) != expected and not identifies(data):
        raise Refused("cbm_not_cbm")
    if len(data) < expected:
        raise Refused("cbm_truncated")
    if len(data) > expected:
        raise Refused("cbm_bytes_to_spare")
    if width * height > MAX_PIXELS:
        raise Refused("cbm_too_large")
    if length % 2:
        raise Refused("cbm_odd_length")
    palette = data[8:8 + 3 * count]
    if any(c > 63 for c in palette):
        raise Refused("cbm_bad_component")
    runs = data[8 + 3 * count:]
    indices = []
    for at in range(0, length, 2):
        if runs[at] >= count:
            raise Refused("cbm_bad_index")
        if runs[at + 1] == 0:
            raise Refused("cbm_zero_run")
        indices += [runs[at]] * runs[at + 1]
    if len(indices) != width * height:
        raise Refused("cbm_run_total")
    entries = [tuple(widen(c) for c in palette[i:i + 3]) for i in range(0, len(palette), 3)]
    if count > 0 and width * height == 0:
        return swatch(entries)
    return width, height, entries, indices


def swatch(entries):
    """16 squares of 8 x 8 to a row, the cells behind the last entry repeating it."""
    columns = min(len(entries), 16)
    rows = -(-len(entries) // 16)
    width, height = columns * 8, rows * 8
    indices = [min(y // 8 * 16 + x // 8, len(entries) - 1) for y in range(height) for x in range(width)]
    return width, height, entries, indices


# cbm2bmp's exit status for each refusal.
STATUS = {"empty_file": 5, "cbm_not_cbm": 4, "cbm_truncated_header": 5, "cbm_truncated": 5,
          "cbm_bytes_to_spare": 6, "cbm_too_large": 7, "cbm_odd_length": 8, "cbm_bad_component": 9,
          "cbm_bad_index": 10, "cbm_zero_run": 11, "cbm_run_total": 12}


def vectors():
    """(name, bytes, what it shows) in the order of the manifest."""
    runs_across_rows = cbm(5, 3, [(63, 0, 0), (0, 63, 0), (10, 20, 30)], [(0, 4), (1, 7), (2, 3), (0, 1)])
    yield "one_pixel", cbm(1, 1, [(63, 32, 1)], [(0, 1)]), "1 x 1: one run of one pixel; 63, 32, 1 widen to 255, 130, 4"
    yield "runs_across_rows", runs_across_rows, "5 x 3: runs that carry on from one row into the next"
    yield "run_of_255", cbm(20, 13, [(0, 0, 0), (63, 63, 63)], [(0, 255), (1, 5)]), \
        "20 x 13 = 260 pixels: a run of the longest length 255, then the 5 left"
    yield "largest_picture", cbm(255, 257, [(1, 2, 3)], [(0, 255)] * 257), \
        "255 x 257 = 65,535 pixels, the most a file holds, as 257 runs of 255"
    yield "one_run_a_pixel", cbm(2, 2, [(0, 0, 63), (63, 0, 0)], [(0, 1), (1, 1), (0, 1), (1, 1)]), \
        "2 x 2 in runs of 1: L = 8 is more than the 4 pixels (valid; the encoder would store the palette only)"
    yield "colour_count_255", cbm(51, 20, [(i % 64, i * 7 % 64, 63 - i % 64) for i in range(255)],
                                  [(i, 4) for i in range(255)]), \
        "51 x 20 with N = 255, every index in one run of 4"
    yield "palette_only", cbm(0, 0, [(i * 3, 63 - i * 3, 32) for i in range(18)], []), \
        "palette-only: 0 x 0, N = 18, L = 0; shown as a swatch of two rows of 8 x 8 squares"
    yield "palette_only_one_entry", cbm(0, 0, [(40, 50, 60)], []), "palette-only with N = 1: one 8 x 8 square"
    yield "empty", header(0, 0, 0, 0), "the empty picture: 0 x 0, N = 0, L = 0, 8 bytes"
    yield "empty_5x0", header(5, 0, 0, 0), "an empty picture keeps its width: 5 x 0, N = 0"

    yield "bad_tag", b"C" + runs_across_rows[1:], "the first byte is 0x43, not 0x63"
    yield "text_starting_with_c", b"cat /etc/motd\n", \
        "a text file: its width x height (0x7461 x 0x2f20) is far over 65,535"
    yield "zero_bytes", b"", "an empty file"
    yield "truncated_header", runs_across_rows[:5], "5 bytes: ends inside the header"
    yield "truncated_header_too_large", header(300, 300, 1, 2)[:5], \
        "5 bytes of a header of 300 x 300 pixels: no CBM file begins so"
    yield "truncated_body", runs_across_rows[:-1], "one byte short of 8 + 3N + L"
    yield "truncated_in_palette", runs_across_rows[:12], "ends inside the palette"
    yield "truncated_bad_component", runs_across_rows[:9] + b"\x40\x00", \
        "ends inside the palette, and a component present is 64: not a CBM file"
    yield "truncated_odd_length", runs_across_rows[:6] + b"\x07\x00" + runs_across_rows[8:20], \
        "L = 7 and the file ends early: no CBM file has an odd L"
    yield "bytes_to_spare", runs_across_rows + b"\x00", "one byte behind the runs"
    yield "spare_text", b"c" + bytes(range(0x20, 0x7f)) * 2, "printable bytes after a c, more than the header claims"
    yield "too_large", cbm(256, 256, [(0, 0, 0)], [(0, 255)]), \
        "256 x 256 = 65,536 pixels, with a size that matches its header"
    yield "odd_length", runs_across_rows[:6] + b"\x07\x00" + runs_across_rows[8:-1], \
        "L = 7, with a size that matches"
    yield "bad_component", runs_across_rows[:16] + b"\x40" + runs_across_rows[17:], \
        "the third entry's red is 64"
    yield "bad_index", runs_across_rows[:21] + b"\x03" + runs_across_rows[22:], "the third run's index is N = 3"
    yield "zero_run", runs_across_rows[:18] + b"\x00" + runs_across_rows[19:], "the first run's length is 0"
    yield "run_total", runs_across_rows[:18] + b"\x05" + runs_across_rows[19:], \
        "the runs cover 16 pixels of 15"
    yield "runs_in_palette_only", b"\x63\x00\x00\x00\x00" + runs_across_rows[5:], \
        "0 x 0 with runs: they cover 15 pixels of 0"


def picture_text(picture):
    width, height, entries, indices = picture
    lines = [f"width {width}", f"height {height}", f"palette {len(entries)}"]
    lines += [f"{r} {g} {b}" for r, g, b in entries]
    lines.append("indices")
    lines += [" ".join(str(i) for i in indices[y * width:(y + 1) * width]) for y in range(height)]
    return "\n".join(lines) + "\n"


def main():
    rows = ["# name\tfile\tresult\tcbm2bmp\tfile(1)\twhat it holds"]
    for name, data, note in vectors():
        with open(os.path.join(HERE, name + ".cbm"), "wb") as out:
            out.write(data)
        try:
            picture = read_cbm(data)
            result, status = "ok", 0
            with open(os.path.join(HERE, name + ".txt"), "w") as out:
                out.write(picture_text(picture))
        except Refused as refused:
            result = str(refused)
            status = STATUS[result]
        named = "cbm" if named_by_magic(data) else "-"
        rows.append(f"{name}\t{name}.cbm\t{result}\t{status}\t{named}\t{note}")
    with open(os.path.join(HERE, "vectors.tsv"), "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
