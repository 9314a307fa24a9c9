"""The Pillow plugin: Image.open of CBM files against cbm2bmp, and im.save
against the bmp2cbm program on the same picture."""

import io
import subprocess
import sys
import warnings

import pytest
from PIL import Image, UnidentifiedImageError

import bmp2cbm
from bmp2cbm import CbmImagePlugin
from conftest import CONVERTED, CORPUS, data_dir, refusal_of_error, refusal_of_line
from test_read import READ, REFUSED, THREE_PIXELS, TWO_COLOURS, cbm_file


def test_importing_bmp2cbm_registers_the_plugin():
    assert Image.registered_extensions()[".cbm"] == "CBM"
    assert Image.MIME["CBM"] == "image/x-cbm"
    assert "CBM" in Image.OPEN and "CBM" in Image.SAVE


def test_a_fresh_python_opens_and_saves_through_pillow_after_importing_bmp2cbm(tmp_path):
    (tmp_path / "x.cbm").write_bytes(THREE_PIXELS)
    script = 'from PIL import Image; import bmp2cbm; Image.open("x.cbm").save("y.png")'
    subprocess.run([sys.executable, "-c", script], cwd=tmp_path, check=True)
    with Image.open(tmp_path / "y.png") as saved:
        assert saved.convert("RGB").tobytes() == bytes([4, 8, 12, 4, 8, 12, 255, 0, 130])


def pillow_picture(name):
    """The corpus picture as Pillow reads it, or a skip where it cannot."""
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            image = Image.open(data_dir() / name)
            image.load()
    except (OSError, ValueError, SyntaxError, Image.DecompressionBombError) as refusal:
        pytest.skip(f"Pillow cannot read it: {refusal}")
    return image


def outcome_of_save(image, **options):
    buffer = io.BytesIO()
    try:
        image.save(buffer, "CBM", **options)
    except bmp2cbm.Error as error:
        return refusal_of_error(error)
    return ("converted", buffer.getvalue())


def outcome_of_program(outcome):
    return ("converted", outcome.cbm) if outcome.converted else refusal_of_line(outcome.check_line)


def same_picture_as_png(image):
    """The image as a PNG file, as anyone would write it with Pillow."""
    buffer = io.BytesIO()
    (image.convert("RGBA") if image.mode == "PA" else image).save(buffer, "PNG")
    return buffer.getvalue()


@pytest.mark.parametrize("name", CORPUS)
def test_saving_gives_what_the_program_gives_for_the_same_picture(name, programs):
    image = pillow_picture(name)
    if image.mode not in {"1", "L", "LA", "P", "PA", "RGB", "RGBA", "I", "I;16"}:
        pytest.skip(f"Pillow reads it as mode {image.mode}, which the plugin does not write")
    expected = outcome_of_program(programs.convert_bytes(same_picture_as_png(image)))
    assert outcome_of_save(image) == expected


@pytest.mark.parametrize("name", CONVERTED)
def test_opening_the_programs_files_shows_what_cbm2bmp_shows(name, converted, programs):
    outcome = converted(name)
    assert outcome.converted, outcome.check_line
    read = bmp2cbm.read(outcome.cbm)
    with Image.open(io.BytesIO(outcome.cbm)) as image, Image.open(io.BytesIO(programs.view(outcome.cbm, ".bmp"))) as viewed:
        assert (image.format, image.mode) == ("CBM", "P")
        assert image.info["palette_only"] == read.palette_only
        assert image.size == viewed.size
        assert image.convert("RGB").tobytes() == viewed.convert("RGB").tobytes()
        if not read.palette_only:
            assert image.tobytes() == read.indices
            assert image.getpalette()[: 3 * len(read.palette)] == [c for entry in read.palette_8bit for c in entry]
            # The picture saved again is the same file.
            assert outcome_of_save(image) == ("converted", outcome.cbm)


SHOWN = [case for case in READ if case[0] != "empty"]


@pytest.mark.parametrize("data", [case[1] for case in SHOWN], ids=[case[0] for case in SHOWN])
def test_opening_hand_made_files_shows_what_cbm2bmp_shows(data, programs):
    with Image.open(io.BytesIO(data)) as image:
        image.load()
        assert image.mode == "P"
        with Image.open(io.BytesIO(programs.view(data, ".png"))) as viewed:
            assert image.size == viewed.size
            assert image.convert("RGB").tobytes() == viewed.convert("RGB").tobytes()


def test_an_empty_picture_is_refused_clearly():
    with pytest.raises(ValueError, match="empty picture, 5 x 0"):
        Image.open(io.BytesIO(cbm_file(5, 0, [], [])))


def test_a_palette_only_file_opens_as_the_swatch_cbm2bmp_writes(programs):
    data = cbm_file(0, 0, [(63, 0, 0), (0, 63, 0), (0, 0, 63)], [])
    with Image.open(io.BytesIO(data)) as image, Image.open(io.BytesIO(programs.view(data, ".png"))) as swatch:
        assert image.info["palette_only"]
        assert image.size == swatch.size and image.size != (0, 0)
        assert image.tobytes() == swatch.tobytes()
        assert image.getpalette() == swatch.getpalette()


def test_opening_by_name_and_by_file_object_agree(tmp_path):
    path = tmp_path / "three.cbm"
    path.write_bytes(THREE_PIXELS)
    with Image.open(path) as by_name, open(path, "rb") as file, Image.open(file) as by_file:
        assert by_name.tobytes() == by_file.tobytes() == b"\x00\x00\x01"
        assert by_name.format == by_file.format == "CBM"


@pytest.mark.parametrize(
    "data, name",
    [case[1:] for case in REFUSED if case[1][:1] == b"c" and CbmImagePlugin._accept(case[1][:16])],
    ids=[case[0] for case in REFUSED if case[1][:1] == b"c" and CbmImagePlugin._accept(case[1][:16])],
)
def test_opening_a_damaged_cbm_file_raises_its_reason(data, name):
    with pytest.raises(bmp2cbm.Error) as raised:
        Image.open(io.BytesIO(data))
    assert raised.value.name == name


@pytest.mark.parametrize(
    "data",
    [
        b"cat and dog and a long line of text\n",
        b"c\n",
        b"cbm2bmp in.cbm out.bmp\n",
        b"c" + bytes(range(1, 16)),
        cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 1)], tag=0x43),
        cbm_file(3, 1, [(1, 2, 3), (64, 0, 0)], [(0, 2), (1, 1)]),
        cbm_file(3, 1, TWO_COLOURS, [(2, 3)]),
        cbm_file(3, 1, TWO_COLOURS, [(0, 0), (1, 3)]),
        cbm_file(300, 1, TWO_COLOURS, [(0, 255)]),
        cbm_file(3, 1, TWO_COLOURS, [(0, 2), (1, 1)], length=5),
        cbm_file(0, 0, TWO_COLOURS, [(0, 1)]),
    ],
    ids=["text", "c-newline", "command", "counting", "tag-C", "component-64", "index-2", "zero-run",
         "runs-too-few", "odd-length", "runs-without-pixels"],
)
def test_files_that_are_not_cbm_files_are_not_claimed(data):
    assert not CbmImagePlugin._accept(data[:16])
    with pytest.raises(UnidentifiedImageError):
        Image.open(io.BytesIO(data))


@pytest.mark.parametrize("name", CONVERTED)
def test_no_file_cbm2bmp_reads_is_turned_away(name, converted):
    outcome = converted(name)
    assert outcome.converted, outcome.check_line
    assert CbmImagePlugin._accept(outcome.cbm[:16])


@pytest.mark.parametrize(
    "mode, colours",
    [
        ("1", [0, 255]),
        ("L", [0, 17, 255]),
        ("LA", [(0, 255), (17, 0), (255, 128)]),
        ("RGB", [(255, 0, 0), (0, 255, 0), (1, 2, 3)]),
        ("RGBA", [(255, 0, 0, 255), (0, 255, 0, 0), (1, 2, 3, 100)]),
        ("I;16", [0, 1000, 65535]),
        ("I", [0, 1000, 65535]),
    ],
)
def test_every_mode_written_gives_what_the_program_gives(mode, colours, programs):
    image = Image.new(mode, (len(colours), 2))
    image.putdata(colours * 2)
    assert outcome_of_save(image) == outcome_of_program(programs.convert_bytes(same_picture_as_png(image)))


def test_a_palette_image_keeps_its_indices_and_transparency(programs):
    image = Image.new("P", (8, 1))
    image.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    image.putdata([3, 3, 1, 1, 1, 1, 2, 2])
    image.info["transparency"] = 1
    saved = outcome_of_save(image)
    assert saved == outcome_of_program(programs.convert_bytes(same_picture_as_png(image)))
    read = bmp2cbm.read(saved[1])
    # The entries in use in the order of their indices: 1, 2, 3.
    assert read.palette == [(63, 0, 0), (0, 63, 0), (0, 0, 63)] and read.indices == b"\x02\x02\x00\x00\x00\x00\x01\x01"


def test_a_pa_image_is_written_as_its_rgba_colours(programs):
    image = Image.new("PA", (2, 1))
    image.putpalette([10, 20, 30, 200, 100, 0])
    image.putdata([(0, 255), (1, 40)])
    assert outcome_of_save(image) == outcome_of_program(programs.convert_bytes(same_picture_as_png(image)))


@pytest.mark.parametrize("mode", ["CMYK", "F", "YCbCr", "HSV"])
def test_modes_that_have_no_lossless_png_are_refused(mode):
    with pytest.raises(OSError, match=f"cannot write mode {mode} as CBM"):
        Image.new(mode, (2, 2)).save(io.BytesIO(), "CBM")


@pytest.mark.parametrize(
    "options, error",
    [({"frame": 2}, TypeError), ({"colour": 16}, TypeError), ({"dither": "floyd"}, ValueError)],
    ids=["frame", "misspelt", "dither-name"],
)
def test_save_refuses_options_that_are_not_its_own(options, error):
    with pytest.raises(error):
        Image.new("RGB", (2, 2)).save(io.BytesIO(), "CBM", **options)


def test_save_hands_its_options_to_the_library():
    with pytest.raises(bmp2cbm.Error) as raised:
        Image.new("RGB", (2, 2)).save(io.BytesIO(), "CBM", palette=[])
    assert raised.value.reason == bmp2cbm.Reason.BAD_OPTIONS


def test_save_options_give_what_the_program_gives_with_them(programs):
    arguments = ["--colours=16", "--dither=ordered"]
    for argument in arguments:
        if not programs.takes(argument.split("=")[0]):
            pytest.skip(f"bmp2cbm has no {argument.split('=')[0]}")
    image = pillow_picture(next(name for name in CORPUS if name.endswith("/c200_pil.gif"))).convert("RGB")
    expected = outcome_of_program(programs.convert_bytes(same_picture_as_png(image), *arguments))
    assert outcome_of_save(image, colours=16, dither="ordered") == expected


def test_a_refused_save_leaves_no_file(tmp_path):
    image = Image.new("RGB", (300, 1))
    image.putdata([(i % 64 * 4, i // 64 * 4, 0) for i in range(300)])  # 300 colours at 6 bits
    path = tmp_path / "many.cbm"
    with pytest.raises(bmp2cbm.Error) as raised:
        image.save(path)
    assert raised.value.reason == bmp2cbm.Reason.TOO_MANY_COLOURS
    assert not path.exists()


def test_saving_by_file_name_writes_the_file(tmp_path):
    stored = dict((case[0], case[1]) for case in READ)["run-across-rows"]
    Image.open(io.BytesIO(stored)).save(tmp_path / "again.cbm")
    assert (tmp_path / "again.cbm").read_bytes() == stored
