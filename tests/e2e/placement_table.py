"""Where the intro puts its picture on a screen, read from the one table of
cases the C++ placement is tested against (tests/support/placement_cases.txt)."""
import os
from collections import namedtuple

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "placement_cases.txt")

Placement = namedtuple("Placement", "mode factor x y w h")


def read_cases(path=CASES):
    """{(width, height, switched): Placement} of every case in the table."""
    cases = {}
    with open(path) as table:
        for line in table:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            switched = words[2] == "F9"
            arrow = 3 if switched else 2
            if words[arrow] != "->" or len(words) != arrow + 7 or words[arrow + 1] not in ("whole", "fill"):
                raise ValueError(f"a case that does not read: {line.strip()!r}")
            numbers = [int(word) for word in words[arrow + 2:]]
            cases[(int(words[0]), int(words[1]), switched)] = Placement(words[arrow + 1], *numbers)
    return cases


def placement(width, height, switched=False):
    """The placement on a width x height screen, by the rule or (switched)
    after F9; a KeyError when the table has no such case."""
    return read_cases()[(width, height, switched)]
