"""The splash picture the intro embeds, for the tests that look for it on a
screen: its pixels, decoded from the file assets/sources.txt names (or from
a splash.png lying beside this file, where a test runs outside the
repository), and the mean colour of any part of it.

The embedded form is all it reads: bit depth 8, colour type 2 (RGB) or 3
(palette), not interlaced."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 640, 480


def splash_file():
    beside = os.path.join(HERE, "splash.png")
    if os.path.exists(beside):
        return beside
    assets = os.path.join(HERE, "..", "..", "assets")
    with open(os.path.join(assets, "sources.txt")) as sources:
        for line in sources:
            fields = line.split()
            if fields and fields[0] == "splash":
                return os.path.join(assets, fields[1])
    raise RuntimeError("assets/sources.txt names no splash")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def decode(path):
    """The picture's rows, each a bytes object of r, g, b triples."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 3) or interlace:
                raise RuntimeError(f"{path}: not in the embedded form")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if colour == 2 else 1
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]) & 0xFF
        rows.append(bytes(line) if colour == 2 else b"".join(palette[3 * v:3 * v + 3] for v in line))
        previous = line
    return rows


_rows = None


def mean_colour(u0, v0, u1, v1):
    """The mean (r, g, b) of the picture's pixels u0 <= x < u1, v0 <= y < v1."""
    global _rows
    if _rows is None:
        _rows = decode(splash_file())
    totals, n = [0, 0, 0], 0
    for row in _rows[v0:v1]:
        part = row[3 * u0:3 * u1]
        for channel in range(3):
            totals[channel] += sum(part[channel::3])
        n += len(part) // 3
    return tuple(t / max(n, 1) for t in totals)


GRID = (4, 3)  # the box is compared cell by cell: columns, rows


def cells(box):
    """The box (x, y, w, h) cut into the cells of GRID."""
    x, y, w, h = box
    columns, rows = GRID
    return [(x + w * i // columns, y + h * j // rows, w * (i + 1) // columns - w * i // columns,
             h * (j + 1) // rows - h * j // rows) for j in range(rows) for i in range(columns)]


def expected_colour(cell, placed):
    """The picture's mean colour under a cell of the screen, the picture
    being placed at placed (x, y, w, h)."""
    x, y, w, h = cell
    px, py, pw, ph = placed
    u0 = max(0, (x - px) * WIDTH // pw)
    v0 = max(0, (y - py) * HEIGHT // ph)
    u1 = min(WIDTH, max(u0 + 1, -(-(x + w - px) * WIDTH // pw)))
    v1 = min(HEIGHT, max(v0 + 1, -(-(y + h - py) * HEIGHT // ph)))
    return mean_colour(u0, v0, u1, v1)


def looks_like(seen, placed):
    """Whether the screen shows the splash placed at placed (x, y, w, h):
    seen holds, for each cell of a box (cells(box)), the screen's mean
    colour there.  Each cell has the same shares of red, green and blue as
    the picture's own pixels under it, and all are lit alike, at any
    intensity from a third on (a fade darkens every pixel alike)."""
    ratios = []
    for cell, colour in seen:
        expected = expected_colour(cell, placed)
        if sum(expected) < 24:  # a dark part of the picture: only darkness can be asked for
            if sum(colour) >= 36:
                return False
            continue
        if sum(colour) == 0 or any(abs(c / sum(colour) - e / sum(expected)) > 0.06
                                   for c, e in zip(colour, expected)):
            return False
        ratios.append(sum(colour) / sum(expected))
    if not ratios:
        return True
    ratios.sort()
    middle = ratios[len(ratios) // 2]
    return 1 / 3 <= middle <= 1.1 and all(abs(r - middle) <= 0.15 * middle + 0.03 for r in ratios)


def lit_pixels():
    """How many of the picture's pixels are lit (not near black)."""
    global _rows
    if _rows is None:
        _rows = decode(splash_file())
    return sum(1 for row in _rows for i in range(0, len(row), 3) if sum(row[i:i + 3]) > 48)
