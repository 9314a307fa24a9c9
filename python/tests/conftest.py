"""What the tests share: the test pictures of the repository and the two
programs, run as a user runs them.

BMP2CBM_PROGRAM and CBM2BMP_PROGRAM name the programs (else bmp2cbm and
cbm2bmp on PATH); BMP2CBM_TEST_DATA names the folder of test pictures (else
tests/data of the repository this folder is in). The tests compare the
package with these programs, so they fail, rather than skip, without them.
"""

import functools
import itertools
import os
import pathlib
import re
import shutil
import subprocess

import pytest

import bmp2cbm

HERE = pathlib.Path(__file__).resolve().parent
PICTURE_SUFFIXES = {".bmp", ".png", ".gif"}


def data_dir():
    return pathlib.Path(os.environ.get("BMP2CBM_TEST_DATA") or HERE.parent.parent / "tests" / "data")


def corpus():
    """Every BMP, PNG and GIF file under the test data, relative to it."""
    root = data_dir()
    return sorted(
        path.relative_to(root).as_posix()
        for path in root.rglob("*")
        if path.is_file() and path.suffix.lower() in PICTURE_SUFFIXES
    )


CORPUS = corpus()


def picture_bytes(name):
    return (data_dir() / name).read_bytes()


def library_converts(name):
    try:
        bmp2cbm.convert(picture_bytes(name))
    except bmp2cbm.Error:
        return False
    return True


# The pictures the library converts (test_convert checks that the program
# converts the same ones), for the tests of reading its files back.
CONVERTED = [name for name in CORPUS if library_converts(name)]


def pytest_configure(config):
    if not CORPUS:
        raise pytest.UsageError(f"no BMP, PNG or GIF files under {data_dir()}: set BMP2CBM_TEST_DATA")


def program(variable, name):
    path = os.environ.get(variable) or shutil.which(name)
    if not path or not os.access(path, os.X_OK):
        pytest.fail(f"{name} not found: set {variable} or put {name} on PATH", pytrace=False)
    return path


class Outcome:
    """What the bmp2cbm program does with a picture: the CBM file it writes
    and the length it prints, or its exit status and the line --check
    prints for the picture (without the name)."""

    def __init__(self, status, cbm=None, printed=None, check_line=None):
        self.status = status
        self.cbm = cbm
        self.printed = printed
        self.check_line = check_line

    @property
    def converted(self):
        return self.status == 0


# The programs say more than the reason's text of these: the picture's
# size, its colour count and the option that takes it.
DETAILED = ("too large", "too many colours")


def refusal_of_error(error):
    """What a refusal of the library is compared by."""
    return ("refused", error.category if error.category in DETAILED else f"{error.category}: {error}")


def refusal_of_line(line):
    """The same of a program's line: "category: text"."""
    category = line.split(": ", 1)[0]
    return ("refused", category if category in DETAILED else line)


class Programs:
    def __init__(self, bmp2cbm, cbm2bmp, scratch):
        self.bmp2cbm = bmp2cbm
        self.cbm2bmp = cbm2bmp
        self._scratch = scratch
        self._folders = itertools.count()
        self._help = None

    def convert_bytes(self, picture, *arguments):
        """The program's outcome for a picture given as bytes."""
        path = self._folder() / "picture"
        path.write_bytes(picture)
        return self.convert_file(path, *arguments)

    def convert_file(self, path, *arguments):
        """The program's outcome for a picture file, run on a copy in a
        folder of its own (the program writes beside its input)."""
        folder = self._folder()
        picture = folder / pathlib.Path(path).name
        shutil.copyfile(path, picture)
        # With options the program prints the length in its -v line only.
        verbose = ["-v", *arguments, "--"] if arguments else []
        run = subprocess.run([self.bmp2cbm, *verbose, picture.name], cwd=folder, capture_output=True, check=False)
        if run.returncode == 0:
            printed = re.search(rb", (\d+) bytes? of runs", run.stdout).group(1) if arguments else run.stdout
            return Outcome(0, (folder / picture.with_suffix(".cbm").name).read_bytes(), int(printed))
        check = subprocess.run([self.bmp2cbm, *arguments, "--check", picture.name], cwd=folder,
                               capture_output=True, text=True, check=False)
        line = (check.stdout + check.stderr).strip()
        prefix = picture.name + ": "
        assert line.startswith(prefix), line
        return Outcome(run.returncode, check_line=line[len(prefix):])

    def view(self, cbm, suffix):
        """The file cbm2bmp writes for CBM bytes (suffix .bmp or .png), or
        None where it refuses them."""
        folder = self._folder()
        (folder / "in.cbm").write_bytes(cbm)
        run = subprocess.run([self.cbm2bmp, "in.cbm", "out" + suffix], cwd=folder, capture_output=True, check=False)
        return (folder / ("out" + suffix)).read_bytes() if run.returncode == 0 else None

    def takes(self, option):
        """Whether bmp2cbm's --help names an option."""
        if self._help is None:
            self._help = subprocess.run([self.bmp2cbm, "--help"], capture_output=True, text=True, check=False).stdout
        return option in self._help

    def _folder(self):
        folder = self._scratch / str(next(self._folders))
        folder.mkdir()
        return folder


@pytest.fixture(scope="session")
def programs(tmp_path_factory):
    return Programs(program("BMP2CBM_PROGRAM", "bmp2cbm"), program("CBM2BMP_PROGRAM", "cbm2bmp"),
                    tmp_path_factory.mktemp("programs"))


@pytest.fixture(scope="session")
def converted(programs):
    """The program's outcome for a corpus picture, run once a session."""
    return functools.lru_cache(maxsize=None)(lambda name: programs.convert_file(data_dir() / name))

