"""The options of bmp2cbm.convert, as the command line's, for the library.

Types and spellings are checked here; what the values mean (a number of
colours out of range, a frame the picture lacks) the library decides, and
refuses with its own reason.
"""

import operator
import re

DITHERS = {"none": 0, "ordered": 1, "diffusion": 2}
FIT_SIZES = {"none": 0, "filter": 1, "pixels": 2}
NAMES = ("colours", "dither", "fit_runs", "transparent", "alpha_threshold", "palette", "frame", "fit_size")
ALIASES = {"colors": "colours"}

_HEX_COLOUR = re.compile(r"#?([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})")
_DECIMAL_COLOUR = re.compile(r"(\d{1,3}),(\d{1,3}),(\d{1,3})")


def _integer(name, value, low, high):
    if isinstance(value, bool):
        raise TypeError(f"{name} must be an integer, not bool")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    if not low <= number <= high:
        raise ValueError(f"{name} must be from {low} to {high}, not {number}")
    return number


def _boolean(name, value):
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be True or False, not {value!r}")
    return value


def _named(name, value, table):
    if value is False:
        return table["none"]
    if value is True and "filter" in table:
        return table["filter"]
    if not isinstance(value, str) or value not in table:
        choices = ", ".join(repr(choice) for choice in table)
        raise ValueError(f"{name} must be one of {choices}, not {value!r}")
    return table[value]


def colour(value, name="transparent"):
    """An 8-bit (red, green, blue) from "RRGGBB", "#RRGGBB", "R,G,B" or a sequence of three integers."""
    if isinstance(value, str):
        match = _HEX_COLOUR.fullmatch(value)
        if match:
            return tuple(int(part, 16) for part in match.groups())
        match = _DECIMAL_COLOUR.fullmatch(value)
        if match:
            return tuple(_integer(name, int(part), 0, 255) for part in match.groups())
        raise ValueError(f"{name} must be RRGGBB, #RRGGBB or R,G,B, not {value!r}")
    try:
        parts = tuple(value)
    except TypeError:
        raise TypeError(f"{name} must be a colour string or (red, green, blue), not {type(value).__name__}") from None
    if len(parts) != 3:
        raise ValueError(f"{name} must have three components, not {len(parts)}")
    return tuple(_integer(name, part, 0, 255) for part in parts)


def palette_bytes(value):
    """3 bytes an entry from bytes of 6-bit components or a sequence of (red, green, blue), each 0 to 63."""
    if isinstance(value, (bytes, bytearray, memoryview)):
        data = bytes(value)
        if len(data) % 3:
            raise ValueError(f"palette bytes must be 3 an entry, not {len(data)}")
    elif isinstance(value, str):
        raise TypeError("palette must be bytes or a sequence of (red, green, blue), not str")
    else:
        try:
            entries = list(value)
        except TypeError:
            raise TypeError(f"palette must be bytes or a sequence of (red, green, blue), not {type(value).__name__}") from None
        data = bytearray()
        for entry in entries:
            data.extend(colour(entry, "palette entry"))
        data = bytes(data)
    if any(component > 63 for component in data):
        raise ValueError("palette components are 6-bit, 0 to 63")
    return data


def library_options(options, allowed=NAMES):
    """The options dictionary of _bmp2cbm.convert for options as bmp2cbm.convert takes them."""
    given = {}
    for key, value in options.items():
        name = ALIASES.get(key, key)
        if name not in allowed:
            raise TypeError(f"unexpected option {key!r}")
        if name in given:
            raise TypeError(f"option {name!r} given twice")
        given[name] = value
    result = {}
    for name, value in given.items():
        if value is None:
            continue
        if name == "colours":
            result[name] = _integer(name, value, 0, 2**32 - 1)
        elif name == "dither":
            result[name] = _named(name, value, DITHERS)
        elif name == "fit_runs":
            result[name] = _boolean(name, value)
        elif name == "transparent":
            result[name] = colour(value)
        elif name == "alpha_threshold":
            result[name] = _integer(name, value, 0, 255)
        elif name == "palette":
            result[name] = palette_bytes(value)
        elif name == "frame":
            result[name] = _integer(name, value, 0, 2**32 - 1)
        elif name == "fit_size":
            result[name] = _named(name, value, FIT_SIZES)
    return result
