"""bmp2cbm.read, view_bmp and view_png against cbm2bmp, and the reasons of
CBM files it refuses."""

import io
import struct

import pytest
from PIL import Image

import bmp2cbm
from conftest import CONVERTED


def cbm_file(width, height, palette, runs, tag=0x63, length=None, behind=b""):
    """The bytes of a CBM file; length and behind make it wrong."""
    runs_bytes = bytes(byte for run in runs for byte in run)
    header = struct.pack("<BHHBH", tag, width, height, len(palette),
                         len(runs_bytes) if length is None else length)
    return header + bytes(component for entry in palette for component in entry) + runs_bytes + behind


TWO_COLOURS = [(1, 2, 3), (63, 0, 32)]
THREE_PIXELS = cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 1)])

# Files cbm2bmp refuses, each for one reason.
REFUSED = [
    ("empty", b"", "EMPTY_FILE"),
    ("tag-only", b"c", "CBM_TRUNCATED_HEADER"),
    ("header-cut", THREE_PIXELS[:7], "CBM_TRUNCATED_HEADER"),
    ("not-cbm", cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 1)], tag=0x64), "CBM_NOT_CBM"),
    ("runs-cut", THREE_PIXELS[:-1], "CBM_TRUNCATED"),
    ("palette-cut", THREE_PIXELS[:10], "CBM_TRUNCATED"),
    ("byte-behind", THREE_PIXELS + b"\x00", "CBM_BYTES_TO_SPARE"),
    ("too-large", cbm_file(256, 256, TWO_COLOURS, [(0, 255)]), "CBM_TOO_LARGE"),
    ("odd-length", cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 1)], length=5, behind=b"\x00"), "CBM_ODD_LENGTH"),
    ("component-64", cbm_file(3, 1, [(1, 2, 64), (0, 0, 0)], [(0, 2), (1, 1)]), "CBM_BAD_COMPONENT"),
    ("index-past-palette", cbm_file(3, 1, TWO_COLOURS, [(0, 2), (2, 1)]), "CBM_BAD_INDEX"),
    ("zero-run", cbm_file(3, 1, TWO_COLOURS, [(0, 3), (1, 0)]), "CBM_ZERO_RUN"),
    ("runs-too-long", cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 2)]), "CBM_RUN_TOTAL"),
    ("runs-too-short", cbm_file(3, 1, TWO_COLOURS, [(0, 2)]), "CBM_RUN_TOTAL"),
    ("no-runs", cbm_file(3, 1, TWO_COLOURS, []), "CBM_RUN_TOTAL"),
]


@pytest.mark.parametrize("data, name", [case[1:] for case in REFUSED], ids=[case[0] for case in REFUSED])
def test_a_file_cbm2bmp_refuses_raises_its_reason_from_every_reader(data, name, programs):
    reason = bmp2cbm.Reason[name]
    for reader in (bmp2cbm.read, bmp2cbm.view_bmp, bmp2cbm.view_png):
        with pytest.raises(bmp2cbm.Error) as raised:
            reader(data)
        assert (raised.value.reason, raised.value.name, str(raised.value)) == (
            reason, name, bmp2cbm.reason_text(reason))
    assert programs.view(data, ".bmp") is None


def test_an_error_keeps_its_reason_through_pickling():
    import pickle

    with pytest.raises(bmp2cbm.Error) as raised:
        bmp2cbm.read(THREE_PIXELS[:-1])
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (copy.reason, copy.name, copy.category, str(copy)) == (
        raised.value.reason, raised.value.name, raised.value.category, str(raised.value))


# Files cbm2bmp reads, and what they hold.
READ = [
    ("three-pixels", THREE_PIXELS, bmp2cbm.Cbm(3, 1, TWO_COLOURS, b"\x00\x00\x01", 4), False),
    ("run-across-rows", cbm_file(2, 3, TWO_COLOURS, [(1, 3), (0, 1), (1, 2)]),
     bmp2cbm.Cbm(2, 3, TWO_COLOURS, b"\x01\x01\x01\x00\x01\x01", 6), False),
    ("runs-of-255", cbm_file(300, 1, [(0, 0, 0)], [(0, 255), (0, 45)]),
     bmp2cbm.Cbm(300, 1, [(0, 0, 0)], b"\x00" * 300, 4), False),
    ("palette-only", cbm_file(0, 0, TWO_COLOURS, []), bmp2cbm.Cbm(0, 0, TWO_COLOURS, b"", 0), True),
    ("empty", cbm_file(5, 0, [], []), bmp2cbm.Cbm(5, 0, [], b"", 0), False),
]


@pytest.mark.parametrize("data, expected, palette_only", [case[1:] for case in READ], ids=[case[0] for case in READ])
def test_read_gives_the_files_size_palette_and_indices(data, expected, palette_only):
    read = bmp2cbm.read(data)
    assert read == expected
    assert read.palette_only == palette_only


def test_the_8bit_palette_is_the_viewers_expansion():
    assert [bmp2cbm.expand(c) for c in (0, 1, 31, 32, 62, 63)] == [0, 4, 125, 130, 251, 255]
    assert bmp2cbm.read(THREE_PIXELS).palette_8bit == [(4, 8, 12), (255, 0, 130)]


@pytest.mark.parametrize("data", [case[1] for case in READ], ids=[case[0] for case in READ])
def test_view_gives_cbm2bmps_files(data, programs):
    assert bmp2cbm.view_bmp(data) == programs.view(data, ".bmp")
    png = programs.view(data, ".png")
    if png is None:  # cbm2bmp writes no PNG of an empty picture
        with pytest.raises(bmp2cbm.Error):
            bmp2cbm.view_png(data)
    else:
        assert bmp2cbm.view_png(data) == png


def rgb_of(read):
    palette = read.palette_8bit
    return b"".join(bytes(palette[index]) for index in read.indices)


@pytest.mark.parametrize("name", CONVERTED)
def test_the_programs_files_read_back_as_cbm2bmp_shows_them(name, converted, programs):
    outcome = converted(name)
    assert outcome.converted, outcome.check_line
    bmp = programs.view(outcome.cbm, ".bmp")
    assert bmp2cbm.view_bmp(outcome.cbm) == bmp
    assert bmp2cbm.view_png(outcome.cbm) == programs.view(outcome.cbm, ".png")
    read = bmp2cbm.read(outcome.cbm)
    assert read.data_length == len(outcome.cbm) - 8 - 3 * len(read.palette)
    if not read.palette_only:
        viewed = Image.open(io.BytesIO(bmp))
        assert (read.width, read.height) == viewed.size
        assert rgb_of(read) == viewed.convert("RGB").tobytes()
