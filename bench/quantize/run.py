#!/usr/bin/python3
"""Compares the colour layer with the quantizers a user would pick.

    bench/quantize/run.py [--tool PATH] [--corpus DIR] [--only-reduced]

Builds nothing: PATH is the bench driver (default build-bench/bench/quantize/
quantize_tool, made by `cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
-DBMP2CBM_BUILD_BENCH=ON && cmake --build build-bench --target quantize_tool`).
For every picture of the corpus and every route (ours with --colours 255,
ours with --fit-runs, pngquant 255, ImageMagick -colors 255 +dither, Pillow
quantize(255)) it takes what the viewer would show after the 6-bit
reduction and reports: PSNR over the opaque pixels (alpha >= 128) against
the source, whether the CBM file keeps the pixels (at most 255 colours, the
key of transparent pixels included, and runs of at most 2 bytes a pixel),
the CBM file's bytes and the CPU time (whole processes for the programs,
the call alone for Pillow, which runs in this process).
"""
import argparse
import glob
import math
import os
import resource
import subprocess
import sys
import tempfile
import time

from PIL import Image

ALPHA_THRESHOLD = 128
PSNR_CAP = 60.0  # an exact picture counts as 60 dB in the means


def widen(c):
    return (c << 2) | (c >> 4)


def child_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run_process(args):
    """The CPU time of the process, and what it printed."""
    before = child_cpu()
    done = subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return child_cpu() - before, done.stdout


def measure(source, shown):
    """PSNR, kept, CBM bytes of `shown` (RGB(A)) as the viewer would show it against `source` (RGBA)."""
    src = source.getdata()
    out = shown.convert("RGB").getdata()
    error = 0
    counted = 0
    stream = []
    colours = set()
    transparent = False
    for (r, g, b, a), (sr, sg, sb) in zip(src, out):
        if a < ALPHA_THRESHOLD:
            transparent = True
            stream.append(None)
            continue
        cell = (sr >> 2, sg >> 2, sb >> 2)
        colours.add(cell)
        stream.append(cell)
        error += (widen(cell[0]) - r) ** 2 + (widen(cell[1]) - g) ** 2 + (widen(cell[2]) - b) ** 2
        counted += 1
    runs = 0
    length = 0
    for i, c in enumerate(stream):
        if i == 0 or c != stream[i - 1] or length == 255:
            runs += 1
            length = 0
        length += 1
    count = len(colours) + (1 if transparent else 0)
    psnr = PSNR_CAP if error == 0 or counted == 0 else min(PSNR_CAP, 10 * math.log10(255 * 255 * 3 * counted / error))
    kept = count <= 255 and 2 * runs <= len(stream)
    size = 8 + 3 * min(count, 255) + (2 * runs if kept else 0)
    return psnr, kept, size, count <= 255


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(root, "build-bench", "bench", "quantize", "quantize_tool"))
    parser.add_argument("--corpus", default=os.path.join(here, "corpus"))
    parser.add_argument("--only-reduced", action="store_true", help="only pictures of more than 255 colours at 6 bits")
    parser.add_argument("--routes", help="comma-separated, of: ours,fit,pngquant,imagemagick,pillow (the default),"
                        " ordered,diffusion (ours with --dither)")
    options = parser.parse_args()
    convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
    routes = ["ours", "ours --fit-runs", "pngquant 255", "ImageMagick", "Pillow"]
    if options.routes:
        short = {"ours": "ours", "fit": "ours --fit-runs", "ordered": "ours --dither ordered",
                 "diffusion": "ours --dither diffusion", "pngquant": "pngquant 255", "imagemagick": "ImageMagick",
                 "pillow": "Pillow"}
        routes = [short[r] for r in options.routes.split(",")]
    totals = {r: {"psnr": [], "kept": 0, "bytes": 0, "cpu": 0.0, "refused": 0} for r in routes}
    below_pngquant = []
    fit_changed = []  # PSNR with --fit-runs, and without, of the pictures it changes
    pictures = sorted(glob.glob(os.path.join(options.corpus, "*.png")))
    reduced_pictures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in pictures:
            source = Image.open(path).convert("RGBA")
            cells = set((r >> 2, g >> 2, b >> 2) for r, g, b, a in source.getdata() if a >= ALPHA_THRESHOLD)
            transparent = any(a < ALPHA_THRESHOLD for a in source.getdata(3))
            if options.only_reduced and len(cells) + transparent <= 255:
                continue
            reduced_pictures += 1
            row = {}
            for route in routes:
                out = os.path.join(scratch, "out.png")
                if route.startswith("ours"):
                    out = os.path.join(scratch, "out.ppm")
                    cpu, printed = run_process([options.tool] + route.split()[1:] + [path, out])
                    fitted = "fit_outcome 1" in printed
                    shown = Image.open(out)
                elif route == "pngquant 255":
                    # One thread: its OpenMP threads otherwise spin, and count.
                    cpu, _ = run_process(["env", "OMP_NUM_THREADS=1", "pngquant", "--force", "--output", out, "255", path])
                    shown = Image.open(out)
                elif route == "ImageMagick":
                    cpu, _ = run_process([convert, path, "+dither", "-colors", "255", out])
                    shown = Image.open(out)
                else:
                    picture = Image.open(path)
                    picture.load()
                    start = time.process_time()
                    if "A" in picture.getbands():
                        shown = picture.convert("RGBA").quantize(255, method=Image.Quantize.FASTOCTREE)
                    else:
                        shown = picture.convert("RGB").quantize(255)
                    cpu = time.process_time() - start
                psnr, kept, size, fits_palette = measure(source, shown)
                t = totals[route]
                t["psnr"].append(psnr)
                t["kept"] += kept
                t["bytes"] += size
                t["cpu"] += cpu
                t["refused"] += not fits_palette
                row[route] = psnr
                if route == "ours --fit-runs" and fitted:
                    fit_changed.append((psnr, row.get("ours")))
            if "ours" in row and "pngquant 255" in row and row["ours"] < row["pngquant 255"] - 1.0:
                below_pngquant.append((os.path.basename(path), row["ours"], row["pngquant 255"]))
            print("%-60s %s" % (os.path.basename(path), " ".join("%6.2f" % row[r] for r in routes)), file=sys.stderr)
    n = reduced_pictures
    print("%d pictures (%s)" % (n, "more than 255 colours at 6 bits" if options.only_reduced else "whole corpus"))
    print()
    print("| route | PSNR mean | keep their pixels | over 255 colours | CBM bytes | CPU time |")
    print("|---|---|---|---|---|---|")
    for r in routes:
        t = totals[r]
        print("| %s | %.2f dB | %d of %d | %d | %d | %.0f ms (%.1f ms a picture) |" % (
            r, sum(t["psnr"]) / max(1, n), t["kept"], n, t["refused"], t["bytes"], t["cpu"] * 1000, t["cpu"] * 1000 / max(1, n)))
    if fit_changed:
        print()
        print("--fit-runs changes %d pictures: PSNR mean %.2f dB with it, %.2f dB without (runs not stored)" % (
            len(fit_changed), sum(p for p, _ in fit_changed) / len(fit_changed),
            sum(q for _, q in fit_changed if q is not None) / len(fit_changed)))
    print()
    print("pictures more than 1 dB below pngquant: %d" % len(below_pngquant))
    for name, ours, theirs in below_pngquant:
        print("  %s: %.2f dB against %.2f dB" % (name, ours, theirs))


if __name__ == "__main__":
    main()
