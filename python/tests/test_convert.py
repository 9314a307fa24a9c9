"""bmp2cbm.convert against the bmp2cbm program, and its options."""

import concurrent.futures

import pytest

import bmp2cbm
from bmp2cbm import _options
from conftest import CORPUS, data_dir, picture_bytes, refusal_of_error, refusal_of_line


def outcome_of_convert(picture, **options):
    """("converted", cbm, length) or ("refused", "category: text")."""
    try:
        cbm, length = bmp2cbm.convert(picture, **options)
    except bmp2cbm.Error as error:
        return refusal_of_error(error)
    return ("converted", cbm, length)


def outcome_of_program(outcome):
    if outcome.converted:
        return ("converted", outcome.cbm, outcome.printed)
    return refusal_of_line(outcome.check_line)


@pytest.mark.parametrize("name", CORPUS)
def test_convert_gives_the_programs_bytes_and_length(name, converted):
    assert outcome_of_convert(picture_bytes(name)) == outcome_of_program(converted(name))


@pytest.mark.parametrize("name", CORPUS[:: max(1, len(CORPUS) // 12)])
def test_options_given_as_their_defaults_change_nothing(name):
    defaults = dict(colours=0, dither="none", fit_runs=False, alpha_threshold=128, frame=1, fit_size="none")
    picture = picture_bytes(name)
    assert outcome_of_convert(picture, **defaults) == outcome_of_convert(picture)


def test_convert_takes_every_bytes_like_object():
    picture = picture_bytes(CORPUS[0])
    expected = outcome_of_convert(picture)
    for form in (bytearray(picture), memoryview(picture)):
        assert outcome_of_convert(form) == expected
    for wrong in (memoryview(picture)[::2], memoryview(bytes(8)).cast("H"), "a picture"):
        with pytest.raises(TypeError):
            bmp2cbm.convert(wrong)


@pytest.mark.parametrize(
    "picture, reason",
    [
        (b"", bmp2cbm.Reason.EMPTY_FILE),
        (b"hello, world\n", bmp2cbm.Reason.UNKNOWN_KIND),
        (b"BM", bmp2cbm.Reason.BMP_TRUNCATED_HEADERS),
        (b"\x89PNG\r\n\x1a\n", bmp2cbm.Reason.PNG_TRUNCATED),
    ],
    ids=["empty", "text", "bmp-signature-only", "png-signature-only"],
)
def test_a_picture_the_library_refuses_raises_its_reason(picture, reason):
    with pytest.raises(bmp2cbm.Error) as raised:
        bmp2cbm.convert(picture)
    error = raised.value
    assert error.reason == reason and isinstance(error.reason, bmp2cbm.Reason)
    assert error.name == reason.name
    assert str(error) == bmp2cbm.reason_text(reason) != ""


@pytest.mark.parametrize(
    "options",
    [
        {"palette": []},
        {"palette": [(0, 0, 0)] * 256},
        {"palette": b""},
    ],
    ids=["no-entries", "256-entries", "no-bytes"],
)
def test_option_values_the_library_refuses_raise_bad_options(options):
    with pytest.raises(bmp2cbm.Error) as raised:
        bmp2cbm.convert(picture_bytes(CORPUS[0]), **options)
    assert raised.value.reason == bmp2cbm.Reason.BAD_OPTIONS


@pytest.mark.parametrize(
    "options, error",
    [
        ({"colour": 16}, TypeError),
        ({"colours": 16, "colors": 16}, TypeError),
        ({"colours": "16"}, TypeError),
        ({"colours": True}, TypeError),
        ({"colours": -1}, ValueError),
        ({"dither": "floyd"}, ValueError),
        ({"dither": 1}, ValueError),
        ({"fit_runs": 1}, TypeError),
        ({"transparent": "ff00f"}, ValueError),
        ({"transparent": "256,0,0"}, ValueError),
        ({"transparent": (255, 0)}, ValueError),
        ({"transparent": 0xFF00FF}, TypeError),
        ({"alpha_threshold": 256}, ValueError),
        ({"alpha_threshold": 0.5}, TypeError),
        ({"palette": [(64, 0, 0)]}, ValueError),
        ({"palette": b"\x00\x00"}, ValueError),
        ({"palette": "000000"}, TypeError),
        ({"palette": [(0, 0)]}, ValueError),
        ({"frame": -1}, ValueError),
        ({"fit_size": "big"}, ValueError),
    ],
    ids=lambda value: repr(value) if isinstance(value, dict) else value.__name__,
)
def test_options_of_a_wrong_type_or_spelling_are_refused_before_the_library(options, error):
    with pytest.raises(error):
        bmp2cbm.convert(picture_bytes(CORPUS[0]), **options)


@pytest.mark.parametrize(
    "spelling, colour",
    [
        ("ff00FF", (255, 0, 255)),
        ("#0a0B0c", (10, 11, 12)),
        ("255,0,255", (255, 0, 255)),
        ("0,1,2", (0, 1, 2)),
        ((1, 2, 3), (1, 2, 3)),
        ([255, 255, 255], (255, 255, 255)),
    ],
)
def test_a_colour_has_the_spellings_of_the_command_line(spelling, colour):
    assert _options.colour(spelling) == colour


@pytest.mark.parametrize(
    "options, expected",
    [
        ({"colors": 16}, {"colours": 16}),
        ({"dither": "ordered", "fit_size": True}, {"dither": 1, "fit_size": 1}),
        ({"dither": "diffusion", "fit_size": "pixels"}, {"dither": 2, "fit_size": 2}),
        ({"fit_size": False, "colours": None}, {"fit_size": 0}),
        ({"palette": [(1, 2, 3), (63, 62, 61)]}, {"palette": bytes([1, 2, 3, 63, 62, 61])}),
        ({"palette": bytearray([1, 2, 3])}, {"palette": b"\x01\x02\x03"}),
        ({"transparent": "#ff00ff", "alpha_threshold": 0}, {"transparent": (255, 0, 255), "alpha_threshold": 0}),
    ],
)
def test_options_reach_the_library_as_its_fields(options, expected):
    assert _options.library_options(options) == expected


def palette_file_of(entries, folder):
    path = folder / "palette.txt"
    path.write_text("".join(f"{r << 2 | r >> 4:02x}{g << 2 | g >> 4:02x}{b << 2 | b >> 4:02x}\n" for r, g, b in entries))
    return str(path)


# Options and the command line that asks the program for the same, on a
# picture they change.
PROGRAM_OPTIONS = [
    ("colours=16", "c200_pil.gif", {"colours": 16}, ["--colours=16"]),
    ("colors=2,ordered", "c200_pil.gif", {"colors": 2, "dither": "ordered"}, ["--colours=2", "--dither=ordered"]),
    ("diffusion", "c200_pil.gif", {"colours": 8, "dither": "diffusion"}, ["--colours=8", "--dither=diffusion"]),
    ("fit-runs", "c200_pil.gif", {"fit_runs": True}, ["--fit-runs"]),
    ("transparent", "tbrn2c08.png", {"transparent": "ff00ff"}, ["--transparent=ff00ff"]),
    ("alpha-threshold", "tbrn2c08.png", {"transparent": (255, 0, 255), "alpha_threshold": 1},
     ["--transparent=255,0,255", "--alpha-threshold=1"]),
    ("frame", "c12_pil_frames.gif", {"frame": 2}, ["--frame=2"]),
    ("fit-size", "reallybig.bmp", {"fit_size": True}, ["--fit-size"]),
    ("fit-size=pixels", "reallybig.bmp", {"fit_size": "pixels"}, ["--fit-size=pixels"]),
]


def corpus_picture(file_name):
    matches = [name for name in CORPUS if name.rsplit("/", 1)[-1] == file_name]
    assert matches, f"{file_name} is not among the test pictures"
    return matches[0]


@pytest.mark.parametrize("case", PROGRAM_OPTIONS, ids=[case[0] for case in PROGRAM_OPTIONS])
def test_options_give_what_the_program_gives_with_them(case, programs):
    _, file_name, options, arguments = case
    for argument in arguments:
        option = argument.split("=")[0]
        if not programs.takes(option):
            pytest.skip(f"bmp2cbm has no {option}")
    name = corpus_picture(file_name)
    expected = outcome_of_program(programs.convert_file(data_dir() / name, *arguments))
    assert outcome_of_convert(picture_bytes(name), **options) == expected


def test_a_palette_gives_what_the_program_gives_with_that_palette_file(programs, tmp_path):
    if not programs.takes("--palette"):
        pytest.skip("bmp2cbm has no --palette")
    name = corpus_picture("c12_pil.gif")
    palette = bmp2cbm.read(bmp2cbm.convert(picture_bytes(name))[0]).palette[::-1]
    expected = outcome_of_program(
        programs.convert_file(data_dir() / name, "--palette=" + palette_file_of(palette, tmp_path)))
    assert outcome_of_convert(picture_bytes(name), palette=palette) == expected


def test_conversions_in_threads_give_what_they_give_one_at_a_time():
    pictures = [picture_bytes(name) for name in CORPUS[:: max(1, len(CORPUS) // 40)]]
    expected = [outcome_of_convert(picture) for picture in pictures]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        assert list(pool.map(outcome_of_convert, pictures * 4)) == expected * 4
