#!/usr/bin/python3
"""Draws the two Wi-Fi help pictures of the home screen (320 x 218): the instrument in the
middle, mobile devices around it, lines for the radio links (several devices for the access
point mode, one for the ad-hoc mode). Usage: makepictures.py <output folder>"""
import argparse
import math
import struct
import zlib

W, H = 320, 218
BG, INSTR, SCREEN, DEVICE, LINK = (0x9f, 0xc9, 0xeb), (0x50, 0x07, 0x78), (0xff, 0xff, 0xff), (0x15, 0x76, 0xc9), (0x2c, 0xb3, 0x4a)


def canvas():
    return [[BG] * W for _ in range(H)]


def rect(img, x, y, w, h, colour):
    for j in range(max(0, y), min(H, y + h)):
        for i in range(max(0, x), min(W, x + w)):
            img[j][i] = colour


def line(img, x0, y0, x1, y1, colour, width=3):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for s in range(steps + 1):
        x = x0 + (x1 - x0) * s / steps
        y = y0 + (y1 - y0) * s / steps
        rect(img, int(x - width / 2), int(y - width / 2), width, width, colour)


def instrument(img, cx, cy):
    rect(img, cx - 30, cy - 40, 60, 80, INSTR)
    rect(img, cx - 24, cy - 34, 48, 36, SCREEN)


def device(img, cx, cy):
    rect(img, cx - 12, cy - 20, 24, 40, DEVICE)
    rect(img, cx - 9, cy - 16, 18, 26, SCREEN)


def save(img, path):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the output folder")
    folder = parser.parse_args().folder
    ap = canvas()
    cx, cy = W // 2, H // 2
    for k in range(5):
        a = math.pi * (0.15 + 0.175 * k) + math.pi
        x, y = cx + int(120 * math.cos(a)), cy + int(80 * math.sin(a)) + 90
        line(ap, cx, cy, x, y, LINK)
        device(ap, x, y)
    instrument(ap, cx, cy)
    save(ap, folder + "/wifi-ap_fullscreen_320x218.png")
    adhoc = canvas()
    line(adhoc, 100, cy, 230, cy, LINK)
    instrument(adhoc, 90, cy)
    device(adhoc, 240, cy)
    save(adhoc, folder + "/wifi-ad-hoc_fullscreen_320x218.png")


if __name__ == "__main__":
    main()
