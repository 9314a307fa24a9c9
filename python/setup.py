"""Builds the extension bmp2cbm._bmp2cbm over the installed bmp2cbm library.

The library is found through its pkg-config file, bmp2cbm.pc:
- BMP2CBM_PREFIX=DIR: the prefix the library was installed into
  (cmake --install BUILD --prefix DIR); its lib*/pkgconfig/bmp2cbm.pc is used;
- otherwise pkg-config's own search (PKG_CONFIG_PATH, then the system's, where
  Debian's libbmp2cbm-dev puts it).
The archive libbmp2cbm.a is linked into the extension where the library
directory has one (it must be position-independent: configure the library
with -DCMAKE_POSITION_INDEPENDENT_CODE=ON), so the extension needs no
libbmp2cbm at run time; otherwise the shared libbmp2cbm is linked, with its
directory as the run path when it is outside the system's.

The reason names of bmp2cbm.Reason are read from the installed header
bmp2cbm/bmp2cbm.h, so they are always those of the library linked.
"""

import glob
import os
import re
import shlex
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

SYSTEM_LIBRARY_DIRS = ("/lib", "/usr/lib", "/lib64", "/usr/lib64")


class LibraryNotFound(SystemExit):
    """The build stops with a message saying where the library was looked for."""


def pkg_config_path():
    """PKG_CONFIG_PATH with the prefix's pkgconfig folders first."""
    folders = []
    prefix = os.environ.get("BMP2CBM_PREFIX")
    if prefix:
        prefix = os.path.abspath(prefix)
        folders = sorted(
            os.path.dirname(pc)
            for pattern in ("lib*/pkgconfig/bmp2cbm.pc", "lib/*/pkgconfig/bmp2cbm.pc")
            for pc in glob.glob(os.path.join(prefix, pattern))
        )
        if not folders:
            raise LibraryNotFound(
                f"bmp2cbm: no lib*/pkgconfig/bmp2cbm.pc under BMP2CBM_PREFIX={prefix}; "
                "install the library there first (cmake --install BUILD --prefix DIR)"
            )
    if os.environ.get("PKG_CONFIG_PATH"):
        folders.append(os.environ["PKG_CONFIG_PATH"])
    return os.pathsep.join(folders)


def pkg_config(*arguments):
    environment = dict(os.environ, PKG_CONFIG_PATH=pkg_config_path())
    try:
        result = subprocess.run(
            ["pkg-config", *arguments, "bmp2cbm"],
            env=environment, check=False, capture_output=True, text=True,
        )
    except FileNotFoundError:
        raise LibraryNotFound("bmp2cbm: pkg-config is needed to find the bmp2cbm library (apt-get install pkg-config)")
    if result.returncode != 0:
        raise LibraryNotFound(
            "bmp2cbm: pkg-config finds no bmp2cbm library; set BMP2CBM_PREFIX to the prefix it was "
            f"installed into, or PKG_CONFIG_PATH to the folder of its bmp2cbm.pc\n{result.stderr.strip()}"
        )
    return result.stdout.strip()


def library_flags():
    """Compiler and linker arguments for the extension, from bmp2cbm.pc."""
    include_dir = pkg_config("--variable=includedir")
    library_dir = pkg_config("--variable=libdir")
    compile_args = shlex.split(pkg_config("--cflags"))
    archive = os.path.join(library_dir, "libbmp2cbm.a")
    link_args = []
    runtime_dirs = []
    # A build tree's extension is made again when the library has changed.
    depends = [os.path.join(include_dir, "bmp2cbm", "bmp2cbm.h")]
    if os.path.exists(archive):
        depends.append(archive)
        # The archive by its path, so that a libbmp2cbm.so beside it is not
        # taken instead, then what the archive needs.
        for argument in shlex.split(pkg_config("--libs", "--static")):
            link_args.append(archive if argument == "-lbmp2cbm" else argument)
        # The library's symbols stay inside the extension.
        link_args.append("-Wl,--exclude-libs,libbmp2cbm.a")
    else:
        link_args = shlex.split(pkg_config("--libs"))
        if os.path.realpath(library_dir) not in map(os.path.realpath, SYSTEM_LIBRARY_DIRS) and not re.match(
            r"^/usr/lib/[^/]+-linux-gnu[^/]*$", library_dir
        ):
            runtime_dirs.append(library_dir)
    return include_dir, compile_args, link_args, runtime_dirs, depends


def pybind11_include():
    """pybind11's headers: from its Python package where installed, else
    from the compiler's own path (Debian's pybind11-dev in /usr/include)."""
    try:
        import pybind11
    except ImportError:
        return []
    return [pybind11.get_include()]


def reason_names(header):
    """The reason numbers and names of the C interface's header."""
    with open(header, encoding="utf-8") as text:
        found = re.findall(r"\bBMP2CBM_REASON_([A-Z0-9_]+)\s*=\s*(\d+)", text.read())
    if not found:
        raise SystemExit(f"bmp2cbm: no reasons in {header}")
    return {int(number): name for name, number in found}


_found = None


def found_library():
    """library_flags(), asked once a build needs them (not for metadata)."""
    global _found
    if _found is None:
        _found = library_flags()
    return _found


class BuildWithLibrary(build_ext):
    """Compiles and links the extension with the library's flags."""

    def build_extensions(self):
        _, compile_args, link_args, runtime_dirs, depends = found_library()
        for extension in self.extensions:
            extension.extra_compile_args += compile_args
            extension.extra_link_args += link_args
            extension.runtime_library_dirs += runtime_dirs
            extension.depends += depends
        super().build_extensions()


class BuildWithReasons(build_py):
    """Writes bmp2cbm/_reasons.py from the library's header."""

    def run(self):
        super().run()
        include_dir = found_library()[0]
        names = reason_names(os.path.join(include_dir, "bmp2cbm", "bmp2cbm.h"))
        target = os.path.join(self.build_lib, "bmp2cbm", "_reasons.py")
        self.mkpath(os.path.dirname(target))
        with open(target, "w", encoding="utf-8") as out:
            out.write("# The reasons of the bmp2cbm library, from its header bmp2cbm/bmp2cbm.h.\n")
            out.write("NAMES = {\n")
            for number in sorted(names):
                out.write(f"    {number}: {names[number]!r},\n")
            out.write("}\n")


setup(
    ext_modules=[
        Extension(
            "bmp2cbm._bmp2cbm",
            sources=["src/bmp2cbm/_bmp2cbm.cpp"],
            include_dirs=pybind11_include(),
            extra_compile_args=["-std=c++20", "-fvisibility=hidden"],
            language="c++",
        )
    ],
    cmdclass={"build_ext": BuildWithLibrary, "build_py": BuildWithReasons},
)
