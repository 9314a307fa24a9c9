"""bmp2cbm.Error and bmp2cbm.Reason: the library's exact failure reasons."""

import enum

from . import _bmp2cbm

try:
    from ._reasons import NAMES
except ImportError:  # a source tree that setup.py has not built
    NAMES = {0: "OK"}

# Every reason of the library, by the name of its C constant without the
# BMP2CBM_REASON_ prefix: Reason.CBM_TRUNCATED is BMP2CBM_REASON_CBM_TRUNCATED.
Reason = enum.IntEnum("Reason", [(name, number) for number, name in sorted(NAMES.items())], module=__name__)


class Error(Exception):
    """A failure of the bmp2cbm library.

    reason: the Reason (an int, the library's number); name: its name;
    category: the kind of failure as the programs print it ("truncated",
    "corrupt", ...); str(error) is the library's text of the reason.
    """

    def __init__(self, reason):
        text, _, category = _bmp2cbm.reason(int(reason))
        super().__init__(text)
        try:
            self.reason = Reason(reason)
            self.name = self.reason.name
        except ValueError:
            self.reason = int(reason)
            self.name = f"REASON_{int(reason)}"
        self.category = category
        self.text = text

    def __reduce__(self):
        return (type(self), (int(self.reason),))


def error_for(number):
    """The Error of a reason number (the extension raises it)."""
    return Error(number)


def reason_text(reason):
    """The library's text of a reason (never empty)."""
    return _bmp2cbm.reason(int(reason))[0]
