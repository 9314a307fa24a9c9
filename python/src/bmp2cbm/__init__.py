"""bmp2cbm: BMP, PNG and GIF pictures to CBM files, and CBM files read back.

convert(picture, **options) -> (cbm, encoded_length): what the bmp2cbm
program writes for the picture and the length it prints.
read(cbm) -> Cbm: a CBM file's size, 6-bit palette and pixel indices, after
every check cbm2bmp makes.
view_bmp(cbm), view_png(cbm): the BMP and PNG files cbm2bmp writes.
Every failure of the library raises Error, with its Reason.

Importing the package registers the Pillow plugin (bmp2cbm.CbmImagePlugin)
where Pillow is installed: Image.open reads CBM files, and im.save writes
them.
"""

from typing import List, NamedTuple, Tuple

from . import _bmp2cbm
from ._error import Error, Reason, reason_text
from ._options import library_options

__all__ = ["Cbm", "Error", "Reason", "convert", "expand", "read", "reason_text", "view_bmp", "view_png"]
__version__ = "2.0.0"

library_version = _bmp2cbm.version()


def convert(picture, **options):
    """Converts a BMP, PNG or GIF picture (bytes-like) into the bytes of a CBM
    file, as the bmp2cbm program converts it; gives (cbm bytes, encoded length).

    Options, as the program's command line (None for the default):
      colours=N (or colors): 0 exact, 2 to 255 reduce to at most N colours
      dither="none" | "ordered" | "diffusion"
      fit_runs=True: change pixels at least error until the runs fit
      transparent=COLOUR: "RRGGBB", "#RRGGBB", "R,G,B" or (r, g, b), 8-bit
      alpha_threshold=N: below it a pixel is transparent (128)
      palette=ENTRIES: the palette every output stores, 6-bit: (r, g, b)
        entries or bytes of 3 an entry (bmp2cbm.read(cbm).palette fits)
      frame=N: the frame of an animated GIF, 1 the first
      fit_size=True | "filter" | "pixels": scale a picture over 65,535 pixels down
    """
    return _bmp2cbm.convert(picture, library_options(options))


def expand(component):
    """A 6-bit component (0 to 63) as the viewer shows it, 8-bit."""
    return (component << 2) | (component >> 4)


class Cbm(NamedTuple):
    """A CBM file read back.

    palette: its N entries, (red, green, blue) at 6 bits (0 to 63) as the
    file holds them; palette_8bit gives them as the viewer shows them.
    indices: width x height bytes, the top row first, each below N.
    palette_only: a palette and no pixels (width x height 0: the runs were
    not stored), which the viewer shows as a swatch of the palette.
    data_length: the bytes of runs the file holds.
    """

    width: int
    height: int
    palette: List[Tuple[int, int, int]]
    indices: bytes
    data_length: int

    @property
    def palette_only(self):
        return len(self.palette) > 0 and self.width * self.height == 0

    @property
    def palette_8bit(self):
        return [tuple(expand(component) for component in entry) for entry in self.palette]


def read(cbm):
    """Reads a CBM file (bytes-like) after every check cbm2bmp makes; gives a Cbm."""
    width, height, palette, indices, data_length = _bmp2cbm.read(cbm)
    entries = [tuple(palette[i : i + 3]) for i in range(0, len(palette), 3)]
    return Cbm(width, height, entries, indices, data_length)


def view_bmp(cbm):
    """The BMP file cbm2bmp writes for a CBM file: its picture, or the swatch of its palette."""
    return _bmp2cbm.view_bmp(cbm)


def view_png(cbm):
    """The 8-bit palette PNG file cbm2bmp writes for a CBM file."""
    return _bmp2cbm.view_png(cbm)


try:
    from . import CbmImagePlugin  # noqa: F401 (registers itself with Pillow)
except ImportError as missing:
    if missing.name is None or not missing.name.startswith("PIL"):
        raise
