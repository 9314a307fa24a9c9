"""The Pillow plugin for CBM files, registered when bmp2cbm is imported.

Image.open("x.cbm") gives a mode "P" image as cbm2bmp shows the file: its
pixels with the palette expanded from 6 to 8 bits, (c << 2) | (c >> 4); a
palette-only file (runs not stored) gives the swatch of its palette that
cbm2bmp writes, with info["palette_only"] True. A file that starts as a CBM
file but fails a check of cbm2bmp raises bmp2cbm.Error with its reason; an
empty picture (width or height 0, no palette) raises ValueError, as Pillow
has no image without pixels.

im.save("x.cbm", **options) writes what the bmp2cbm program writes for the
same picture: the image is handed to the library losslessly, as a PNG file
in memory, and the options are those of bmp2cbm.convert except frame.
Modes 1, L, LA, P, PA, RGB, RGBA, I and I;16 are written (PA as RGBA, I
as PNG writes it: 16-bit grey).
"""

import io

from PIL import Image, ImageFile, ImagePalette, PngImagePlugin

from . import _bmp2cbm
from ._options import NAMES, library_options

FORMAT = "CBM"
MIME = "image/x-cbm"
EXTENSION = ".cbm"
SAVE_OPTIONS = tuple(name for name in NAMES if name != "frame")
_PNG_MODES = {"1", "L", "LA", "P", "RGB", "RGBA", "I", "I;16"}
_MAX_RUN = 255


def _little(prefix, offset):
    return prefix[offset] | prefix[offset + 1] << 8


def _accept(prefix):
    """Whether the first bytes of a file are those of a CBM file: the tag,
    sizes, colour count and data length that agree with each other, and
    the palette and run bytes that the prefix holds in their ranges. No
    file that cbm2bmp reads is turned away."""
    if len(prefix) < 8 or prefix[0] != 0x63:
        return False
    width, height, count, length = _little(prefix, 1), _little(prefix, 3), prefix[5], _little(prefix, 6)
    pixels = width * height
    if pixels == 0:
        # Palette only (N > 0), or an empty picture (N = 0): no runs.
        if length != 0:
            return False
    elif (
        pixels > _bmp2cbm.MAX_PIXELS
        or count == 0
        or length % 2
        or length // 2 > pixels  # every run holds a pixel at least
        or length // 2 * _MAX_RUN < pixels
    ):
        return False
    palette_end = 8 + 3 * count
    if any(component > 63 for component in prefix[8:palette_end]):
        return False
    runs = prefix[palette_end : palette_end + length]
    return all(
        runs[i] < count and (i + 1 >= len(runs) or runs[i + 1] > 0) for i in range(0, len(runs), 2)
    )


def _palette_only(width, height, palette):
    """Whether the viewer shows a swatch: a palette and no pixels."""
    return len(palette) > 0 and width * height == 0


def _swatch(cbm):
    """The swatch cbm2bmp writes for a palette-only file, loaded."""
    swatch = PngImagePlugin.PngImageFile(io.BytesIO(_bmp2cbm.view_png(cbm)))
    swatch.load()
    return swatch


def _indices(cbm):
    """The index bytes of the picture Image.open shows for a CBM file."""
    width, height, palette, indices, _ = _bmp2cbm.read(cbm)
    return _swatch(cbm).tobytes() if _palette_only(width, height, palette) else indices


class CbmDecoder(ImageFile.PyDecoder):
    """Reads the whole file and gives its indices."""

    _pulls_fd = True

    def decode(self, buffer):
        self.set_as_raw(_indices(self.fd.read(_bmp2cbm.CBM_MAX_SIZE + 1)), "P")
        return -1, 0


class CbmImageFile(ImageFile.ImageFile):
    format = FORMAT
    format_description = "CBM picture"

    def _open(self):
        cbm = self.fp.read(_bmp2cbm.CBM_MAX_SIZE + 1)
        width, height, palette, _, _ = _bmp2cbm.read(cbm)  # every check cbm2bmp makes
        if isinstance(getattr(type(self), "mode", None), property):
            self._mode = "P"  # Pillow 10.1 and later
        else:
            self.mode = "P"
        self.info["palette_only"] = _palette_only(width, height, palette)
        if self.info["palette_only"]:
            swatch = _swatch(cbm)
            self._size = swatch.size
            self.palette = ImagePalette.raw("RGB", bytes(swatch.getpalette("RGB")))
        else:
            self._size = (width, height)
            self.palette = ImagePalette.raw("RGB", bytes((c << 2) | (c >> 4) for c in palette))
        if self.size[0] * self.size[1] == 0:
            # Pillow has no image of no pixels (and would call the file unidentified).
            raise ValueError(f"the CBM file holds an empty picture, {width} x {height}, which Pillow cannot show")
        self.tile = [(FORMAT, (0, 0) + self.size, 0, None)]


def _lossless_png(im):
    """The image as a PNG file, every pixel and palette entry as it is."""
    if im.mode == "PA":
        im = im.convert("RGBA")
    elif im.mode not in _PNG_MODES:
        raise OSError(f"cannot write mode {im.mode} as {FORMAT}")
    buffer = io.BytesIO()
    im.save(buffer, "PNG", compress_level=1)
    return buffer.getvalue()


def _save(im, fp, filename):
    options = library_options(im.encoderinfo, SAVE_OPTIONS)  # before the PNG file's save replaces them
    cbm, _ = _bmp2cbm.convert(_lossless_png(im), options)
    fp.write(cbm)


Image.register_decoder(FORMAT, CbmDecoder)
Image.register_open(FORMAT, CbmImageFile, _accept)
Image.register_save(FORMAT, _save)
Image.register_extension(FORMAT, EXTENSION)
Image.register_mime(FORMAT, MIME)
