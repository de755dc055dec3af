#!/usr/bin/python3
"""Writes PNG and BMP files with independent writers (Python PIL and ImageMagick) into a folder,
with the expected pixels beside each file.

For every case NAME the folder gets NAME.png or NAME.bmp and NAME.expected: a first line
"width height bands bytes-per-sample" and then the samples, row by row, pixel by pixel, band by
band, as decimal numbers. A list of the cases is written to cases.txt.
"""
import argparse
import random
import subprocess
from pathlib import Path

from PIL import Image

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("folder", help="where the files go (made when missing)")
out = Path(parser.parse_args().folder)
out.mkdir(parents=True, exist_ok=True)
cases = []
rng = random.Random(1234)


def expect(name, width, height, bands, size, samples):
    lines = [f"{width} {height} {bands} {size}"]
    lines.append(" ".join(str(v) for v in samples))
    (out / f"{name}.expected").write_text("\n".join(lines) + "\n")
    cases.append(name)


def magick(name, width, height, bands, depth, samples, options, suffix="png"):
    """Raw samples through ImageMagick into a PNG with the given options."""
    kind = {1: "gray", 2: "graya", 3: "rgb", 4: "rgba"}[bands]
    raw = out / f"{name}.raw"
    data = bytearray()
    for v in samples:
        data += v.to_bytes(2, "big") if depth == 16 else bytes([v])
    raw.write_bytes(bytes(data))
    if kind == "graya":
        # gray with alpha: through a two-channel PAM
        pam = out / f"{name}.pam"
        header = (f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 2\nMAXVAL {65535 if depth == 16 else 255}\n"
                  "TUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n").encode()
        pam.write_bytes(header + bytes(data))
        source = [str(pam)]
    else:
        source = ["-size", f"{width}x{height}", "-depth", str(depth), "-endian", "MSB", f"{kind}:{raw}"]
    subprocess.run(["convert", *source, *options, f"{suffix.upper()}:{out / (name + '.' + suffix)}"], check=True)
    raw.unlink()
    for extra in out.glob(f"{name}.pam"):
        extra.unlink()
    expect(name, width, height, bands, depth // 8, samples)


def randoms(n, top):
    return [rng.randrange(top + 1) for _ in range(n)]


# ImageMagick PNGs: 8 and 16 bit, grey, grey+alpha, RGB, RGBA, each filter type, interlaced
w, h = 13, 7
for f in range(5):
    magick(f"im_grey8_filter{f}", w, h, 1, 8, randoms(w * h, 255),
           ["-define", f"png:compression-filter={f}", "-define", "png:color-type=0", "-define", "png:bit-depth=8"])
    magick(f"im_rgb16_filter{f}", w, h, 3, 16, randoms(w * h * 3, 65535),
           ["-define", f"png:compression-filter={f}", "-define", "png:color-type=2", "-define", "png:bit-depth=16"])
magick("im_grey16", w, h, 1, 16, randoms(w * h, 65535), ["-define", "png:color-type=0", "-define", "png:bit-depth=16"])
magick("im_rgba8", w, h, 4, 8, randoms(w * h * 4, 255), ["-define", "png:color-type=6", "-define", "png:bit-depth=8"])
magick("im_greyalpha8", w, h, 2, 8, randoms(w * h * 2, 255), ["-define", "png:color-type=4", "-define", "png:bit-depth=8"])
for size in [(1, 1), (3, 2), (9, 9), (13, 7)]:
    sw, sh = size
    magick(f"im_interlaced_grey8_{sw}x{sh}", sw, sh, 1, 8, randoms(sw * sh, 255),
           ["-interlace", "PNG", "-define", "png:color-type=0", "-define", "png:bit-depth=8"])
magick("im_interlaced_rgb16", w, h, 3, 16, randoms(w * h * 3, 65535),
       ["-interlace", "PNG", "-define", "png:color-type=2", "-define", "png:bit-depth=16"])

# PIL PNGs: grey 8 and 16 bit, palette (indices), RGB
grey = randoms(w * h, 255)
img = Image.new("L", (w, h))
img.putdata(grey)
img.save(out / "pil_grey8.png")
expect("pil_grey8", w, h, 1, 1, grey)
grey16 = randoms(w * h, 65535)
img = Image.new("I;16", (w, h))
img.putdata(grey16)
img.save(out / "pil_grey16.png")
expect("pil_grey16", w, h, 1, 2, grey16)
indices = randoms(w * h, 255)
img = Image.new("P", (w, h))
img.putpalette([(i * 7) % 256 for i in range(768)])
img.putdata(indices)
img.save(out / "pil_palette8.png")
expect("pil_palette8", w, h, 1, 1, indices)
# ImageMagick palette PNG: the indices it chose are read back with PIL
tmp = out / "palette.source.png"
img.save(tmp)
subprocess.run(["convert", str(tmp), "-define", "png:color-type=3", "-define", "png:bit-depth=8",
                f"PNG:{out / 'im_palette8.png'}"], check=True)
tmp.unlink()
back = Image.open(out / "im_palette8.png")
assert back.mode == "P", back.mode
expect("im_palette8", w, h, 1, 1, list(back.getdata()))
rgb = [tuple(randoms(3, 255)) for _ in range(w * h)]
img = Image.new("RGB", (w, h))
img.putdata(rgb)
img.save(out / "pil_rgb8.png")
expect("pil_rgb8", w, h, 3, 1, [v for p in rgb for v in p])

# BMP files: ImageMagick's 24-bit (V5 header), 32-bit (V5, bit fields), greyscale (V4), the
# 40-byte BMP3 form, and PIL's 8-bit palette and grey files. Bands: red, green, blue; for 32
# bits the fourth byte (alpha) comes first.
for name, opts, bands in [("im_bmp24", ["-type", "TrueColor"], 3),
                          ("im_bmp24_v3", ["-type", "TrueColor"], 3),
                          ("im_bmp32", ["-alpha", "set", "-type", "TrueColorAlpha"], 4)]:
    src = Image.new("RGBA", (w, h))
    px = [tuple(randoms(3, 255)) + ((rng.randrange(256),) if bands == 4 else (255,)) for _ in range(w * h)]
    src.putdata(px)
    tmp = out / f"{name}.source.png"
    src.save(tmp)
    fmt = "BMP3" if name.endswith("v3") else "BMP"
    extra = ["-alpha", "off"] if bands == 3 else []
    subprocess.run(["convert", str(tmp), *extra, *opts, f"{fmt}:{out / (name + '.bmp')}"], check=True)
    tmp.unlink()
    back = Image.open(out / f"{name}.bmp").convert("RGBA")
    samples = []
    for r, g, b, a in back.getdata():
        samples += [a, r, g, b] if bands == 4 else [r, g, b]
    expect(name, w, h, bands, 1, samples)
img = Image.new("P", (w, h))
img.putpalette([(i * 5) % 256 for i in range(768)])
img.putdata(indices)
img.save(out / "pil_bmp8.bmp")
expect("pil_bmp8", w, h, 1, 1, indices)
img = Image.new("L", (w, h))
img.putdata(grey)
img.save(out / "pil_bmpgrey.bmp")
expect("pil_bmpgrey", w, h, 1, 1, grey)
src = Image.new("L", (w, h))
src.putdata(grey)
src.save(out / "grey.source.png")
subprocess.run(["convert", str(out / "grey.source.png"), "-type", "Grayscale", "-compress", "None",
                f"BMP:{out / 'im_bmpgrey8.bmp'}"], check=True)
(out / "grey.source.png").unlink()
back = Image.open(out / "im_bmpgrey8.bmp")
assert back.mode in ("L", "P"), back.mode
expect("im_bmpgrey8", w, h, 1, 1, list(back.getdata()))

(out / "cases.txt").write_text("\n".join(cases) + "\n")
