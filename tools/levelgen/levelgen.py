#!/usr/bin/env python3
"""Writes the city maps (plots and layouts) and the career level files of the data set.

Run from the repository root: python3 tools/levelgen/levelgen.py
With --check nothing is written: the script exits 1, naming each file, when a committed file differs from
what it would write or is a career level file it would not write (a data file edited by hand without its
line here is lost on the next rerun).
The committed files under data/TYCORAMAFRAMEWICK.rez/MAPS are what ships; this script is how they were
made, so a change of a map's plot count or of a level's goals is one edit here and a rerun. Career level 1
and casual map 1's layout are hand-written (the tutorial and the end-to-end route depend on them) and are
left alone.

Plot geometry: rows of plots, neighbours in a row 150..175 pixels apart so that they share appeal (the
appeal radius reaches 180 pixels across and less than 51 down) and no two boxes the game clicks meet side
by side (the widest reaches 74 pixels to either side). A plot's lot lies below its position: the yard the
map draws (tools/artgen/HouseRows.h, kPlotLot) runs from 5 pixels above the position to 72 below it, where
the game clicks an empty lot, and the marks the game puts on a plot stand on it (the upgrade marks 68
pixels below the position, the workers 62, the prime star 55). The street in front of a row runs STREET
pixels below it, clear of the marks, of every box's foot (the lowest reaches 83 below the position) and of
the next row's empty lots (whose box reaches 29 above their position while an icon shows); the trunk
street runs TRUNK pixels left of the leftmost plot, clear of the widest box. A map of up to 18 plots
stands them in three rows THREE_ROWS pixels apart from FIRST_ROW down, so that every box of every model,
the tallest included (68 pixels above its position), lies between the street behind its row and its own
street, below the top bar: a click on a street selects nothing. The larger maps need four rows, 150 pixels
apart, which keep every box off the lots of the row behind but let the tallest boxes reach over the street
behind their row: their layouts stand the parks in the first row, which has only grass behind it. On
those maps the first row stands as high as the top bar leaves room for its pictures (which rise at most 30
pixels above a plot's position, kPlotRise) and its empty lots' icons, and the last row's lots and marks
end above the bar's tabs; its street runs under the bar past the trucks' start. Every truck path ends in
the middle of its lot (the game adds its last point 40 pixels below the plot).
"""

import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "TYCORAMAFRAMEWICK.rez", "MAPS")

# How far below its row's plots a street runs, and how far left of the leftmost plot the trunk street runs.
STREET = 97
TRUNK = 90


# Where the top bar ends: nothing the game clicks reaches under it on a map of three rows.
TOP_BAR = 35
# How far the catalogue's boxes reach above and below a plot's position, the hit test's slack and the
# taller box of a plot showing an icon included (the palace's reaches 68 up, the cafe's 83 down).
BOX_ABOVE, BOX_BELOW = 68, 83
# A street's half width with its kerbs.
STREET_HALF = 13
# The parks (the Play, Picnic, Zen and Formal Parks).
PARKS = (23, 24, 25, 26)

# Three rows standing this far apart leave room for every box of a plot between the streets: the street
# in front of a row runs below the feet of its boxes, and the next row's boxes rise no higher than its
# far kerb.
THREE_ROWS = BOX_BELOW + 1 + 2 * STREET_HALF + BOX_ABOVE
FIRST_ROW = TOP_BAR + 1 + BOX_ABOVE


def rows_of(count):
    """The row heights for a plot count: three rows as far apart as every box needs up to 18 plots; four
    rows 150 pixels apart above that, where the tallest boxes reach over the street behind their row."""
    if count <= 18:
        return [FIRST_ROW + r * THREE_ROWS for r in range(3)]
    return [66, 216, 366, 516]


# Rows for a plot count: (row y positions, plots per row, spacing across).
def geometry(count):
    ys = rows_of(count)
    per = -(-count // len(ys))
    step = {4: 170, 5: 160, 6: 150}[per]
    plots = []
    left = count
    for row, y in enumerate(ys):
        n = min(per, left)
        if n <= 0:
            break
        # Odd rows sit a little to the right so the roads do not line up into one grid.
        shift = 12 if row % 2 else -12
        x0 = 512 - (n - 1) * step // 2 + shift
        for i in range(n):
            plots.append((x0 + i * step, y))
        left -= n
    assert left == 0 and len(plots) == count
    return plots


CHECK = False
differing = []


def write(path, text):
    if CHECK:
        try:
            with open(path, newline="") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            differing.append(os.path.relpath(path, ROOT))
        return
    with open(path, "w", newline="\n") as f:
        f.write(text)


def plots_file(name, what, count):
    out = [f"# {what}: {count} plots.",
           f"# Plot positions on the 1024x768 play screen; each truck path comes along the street {STREET} pixels",
           "# below its row and ends in the middle of its lot (the game adds the point 40 pixels below the plot).",
           "[Plots]", f"NumPlots={count}", ""]
    for i, (x, y) in enumerate(geometry(count), start=1):
        road = y + STREET
        out += [f"[Plot {i}]", f"xMap={x}", f"yMap={y}", "Prime=0",
                f"xPath1={x - TRUNK}", f"yPath1={road}", f"xPath2={x}", f"yPath2={road}", ""]
    write(os.path.join(ROOT, "PLOTS", name + ".ZIF"), "\n".join(out))


def comment(text):
    """A file's heading comment; a line break in the text starts a new comment line."""
    return ["# " + line for line in text.split("\n")]


def parks_in_front(level):
    """The level's layout with its parks placed in the first row on a map of four rows: a park's box reaches
    higher above its lot than the street behind a row lies, and the first row has only grass behind it."""
    if len(rows_of(level["plots"])) == 3:
        return level
    level = dict(level, explicit=list(level.get("explicit", [])))
    taken = {plot for plot, *_ in level["explicit"]}
    first = [plot for plot in range(1, -(-level["plots"] // 4) + 1) if plot not in taken]
    for key, owner in (("player", 1), ("game", 0)):
        counts = dict(level.get(key, {}))
        for model in PARKS:
            for _ in range(counts.pop(model, 0)):
                assert first, "no plot of the first row left for a park"
                level["explicit"].append((first.pop(0), model, owner, 0, 0))
        level[key] = counts
    return level


def layout_file(name, what, level):
    level = parks_in_front(level)
    out = comment(f"{what}: {level['note']}")
    for plot, model, owner, rundown, prime in level.get("explicit", []):
        out += [f"[Plot {plot}]", f"Model={model}", f"Owner={owner}", f"Rundown={rundown}", f"Prime={prime}", ""]
    for section, key in (("Player Plots", "player"), ("Game Plots", "game")):
        out.append(f"[{section}]")
        for model, n in sorted(level.get(key, {}).items()):
            out.append(f"HouseModel{model}={n}")
        for model, n in sorted(level.get(key + "Rundown", {}).items()):
            out.append(f"RundownModel{model}={n}")
        out.append("")
    placed = len(level.get("explicit", [])) + sum(level.get("player", {}).values()) + \
        sum(level.get("game", {}).values()) + sum(level.get("playerRundown", {}).values()) + \
        sum(level.get("gameRundown", {}).values())
    assert placed == level["plots"], f"{name}: {placed} placed for {level['plots']} plots"
    write(os.path.join(ROOT, "LAYOUTS", name + ".ZIF"), "\n".join(out))


def level_file(number, level):
    out = comment(f"Career level {number}: {level['why']}")
    for key, reason in level["reasons"].items():
        out += comment(f"{key}: {reason}")
    out.append("[Goals]")
    for n, (kind, data) in enumerate(level["goals"], start=1):
        out.append(f"Goal{n}_Type={kind}")
        for d in range(4):
            out.append(f"Goal{n}_Data{d + 1}={data[d] if d < len(data) else 0}")
    out.append("")
    write(os.path.join(ROOT, "LEVELS", f"CAREER{number:02d}.ZIF"), "\n".join(out))


def no_level_file(number):
    """A career level that plays the built-in table has no level file: one left from an earlier run goes."""
    path = os.path.join(ROOT, "LEVELS", f"CAREER{number:02d}.ZIF")
    if not os.path.exists(path):
        return
    if CHECK:
        differing.append(os.path.relpath(path, ROOT) + " (levelgen writes no such file)")
    else:
        os.remove(path)


# Career levels: plot count, the layout's lists and, where a level departs from the built-in career table,
# its goal rows. A career level plays the table's goals; it departs only where the level's own tip scripts
# need it to be playable, and every goal row that differs from the table ("GoalN") has its line in
# "reasons" naming that need, written into the file's comment as "# GoalN: reason". The data test lists
# the departures it accepts and refuses any other.
CAREER = {
    2: dict(plots=12, note="the player owns 3 bungalows; the city sells bungalows, farmhouses and lots.",
            player={1: 3}, game={0: 4, 1: 3, 2: 2}),
    3: dict(plots=12, note="2 empty player lots for the two constructions and a bungalow to sell.",
            player={0: 2, 1: 1}, game={0: 3, 1: 4, 2: 2}),
    4: dict(plots=12, note="2 player lots, one for the farmhouse.",
            player={0: 2, 1: 2}, game={0: 3, 1: 3, 2: 2}),
    5: dict(plots=12, note="one farmhouse of the three and a lot for the second; the third stands on a lot\n"
                           "bought from the city (or on the run-down bungalow's, the bungalow the level's tips\n"
                           "explain). The houses pay $3,000 of the $6,000 rent: the two farmhouses bring the rest.",
            player={0: 1, 1: 2, 2: 1}, playerRundown={1: 1}, game={0: 3, 1: 2, 2: 2}),
    6: dict(plots=14, note="lots for the PH&Lucket office; farmhouses and bungalows for the rent.",
            player={0: 2, 1: 2, 2: 3}, game={0: 3, 1: 2, 2: 2}),
    7: dict(plots=14, note="lots for townhomes, a townhome and houses to paint.",
            player={0: 2, 1: 1, 2: 2, 3: 1}, game={0: 3, 1: 2, 2: 2, 3: 1}),
    8: dict(plots=14, note="two townhomes and a lot; the city sells a townhome.",
            player={0: 1, 1: 2, 2: 2, 3: 2}, game={0: 3, 1: 2, 2: 1, 3: 1}),
    9: dict(plots=16, note="lots for the workshop.",
            player={0: 2, 1: 1, 2: 2, 3: 2}, game={0: 3, 1: 3, 2: 2, 3: 1}),
    10: dict(plots=16, note="lots for the workshop; houses that damage strikes.",
             player={0: 2, 1: 2, 2: 2, 3: 2}, game={0: 3, 1: 2, 2: 2, 3: 1},
             why="the workshop in place of the library (the level's building tips wait for a workshop).",
             goals=[(4, [8]), (2, [8, 1]), (9, [17000, 1])],
             reasons={"Goal1": "the workshop's plans, not the library's: the level's building tips wait for a workshop.",
                      "Goal2": "a workshop, not a library: the level's building tips teach the player to build one."}),
    11: dict(plots=16, note="lots for the two moderns.",
             player={0: 2, 1: 1, 2: 2, 3: 2}, game={0: 3, 1: 3, 2: 2, 3: 1}),
    12: dict(plots=16, note="lots for the workshop; townhomes for the rent.",
             player={0: 2, 2: 1, 3: 3}, game={0: 3, 1: 3, 2: 2, 3: 2}),
    13: dict(plots=18, note="parks appear; a run-down farmhouse to restore; lots for the train station.",
             player={0: 2, 2: 2, 3: 2, 23: 1}, playerRundown={2: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 24: 1}),
    14: dict(plots=18, note="a modern to start the three; parks beside the houses.",
             player={0: 2, 2: 2, 3: 2, 4: 1, 23: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 24: 1}),
    15: dict(plots=18, note="the player's bank to donate to; lots for the train station.",
             player={0: 2, 2: 2, 3: 2, 7: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 23: 1}),
    16: dict(plots=18, note="two prime city plots, a lot and a bungalow, to buy.",
             explicit=[(6, 0, 0, 0, 1), (11, 1, 0, 0, 1)],
             player={0: 2, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 2, 1: 3, 2: 2, 3: 1}),
    17: dict(plots=20, note="the player's refinery sends royalty checks; lots for the hacienda.",
             player={0: 2, 2: 2, 3: 2, 4: 1, 21: 1, 23: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 24: 1}),
    18: dict(plots=20, note="a prime player lot, a prime city hacienda and the player's sawmill beside houses.",
             explicit=[(8, 0, 1, 0, 1), (13, 5, 0, 0, 1), (2, 9, 1, 0, 0)],
             player={0: 1, 1: 1, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1}),
    19: dict(plots=20, note="two prime player lots; the player's PH&Lucket office brings mail.",
             explicit=[(5, 0, 1, 0, 1), (12, 0, 1, 0, 1)],
             player={1: 1, 2: 2, 3: 2, 4: 1, 10: 1, 23: 1}, game={0: 3, 1: 4, 2: 2, 3: 1}),
    20: dict(plots=20, note="three haciendas to start the five; lots for the sawmill and the rest.",
             player={0: 3, 2: 1, 3: 2, 5: 3, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 23: 1}),
    21: dict(plots=22, note="the player's workshop beside houses; lots for the water works.",
             explicit=[(9, 8, 1, 0, 0)],
             player={0: 3, 2: 1, 3: 2, 4: 2, 5: 1, 24: 1}, game={0: 3, 1: 3, 2: 3, 3: 1, 23: 1}),
    22: dict(plots=22, note="lots for the sawmill; houses to upgrade fully.",
             player={0: 3, 2: 2, 3: 2, 4: 2, 24: 1}, game={0: 3, 1: 4, 2: 2, 3: 1, 5: 1, 23: 1}),
    23: dict(plots=22, note="three prime player lots for the premier townhome, modern and hacienda.",
             explicit=[(2, 0, 1, 0, 1), (9, 0, 1, 0, 1), (16, 0, 1, 0, 1)],
             player={0: 1, 1: 1, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 4: 1}),
    24: dict(plots=22, note="two run-down bungalows of the player's; haciendas for the money.",
             player={0: 2, 3: 2, 4: 2, 5: 2, 24: 1}, playerRundown={1: 2}, game={0: 3, 1: 3, 2: 2, 3: 2, 23: 1}),
    25: dict(plots=24, note="nine houses, a prime lot for the museum and two more lots; a landmark stands only on a\n"
                            "prime lot, so the museum goal needs the player's prime lot.",
             explicit=[(4, 0, 1, 0, 1)],
             player={0: 2, 2: 2, 3: 3, 4: 2, 5: 2, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 23: 1}),
    26: dict(plots=24, note="lots for the palace; a city palace; parks beside the houses.",
             player={0: 3, 2: 2, 3: 2, 4: 2, 5: 2, 23: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 6: 1}),
    27: dict(plots=24, note="three prime player lots for the palaces; moderns to upgrade.",
             explicit=[(3, 0, 1, 0, 1), (10, 0, 1, 0, 1), (20, 0, 1, 0, 1)],
             player={0: 2, 3: 2, 4: 2, 5: 2, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 6: 1, 23: 1}),
    28: dict(plots=24, note="three palaces to start the five; city lots to fill.",
             player={0: 2, 4: 2, 5: 2, 6: 3, 24: 2}, game={0: 2, 1: 3, 2: 3, 3: 3, 23: 2}),
    29: dict(plots=24, note="a palace and haciendas for the money; lots for the train station.",
             player={0: 2, 3: 2, 4: 2, 5: 2, 6: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 3, 4: 1, 9: 1, 23: 1}),
    30: dict(plots=24, note="a prime lot for the ice rink and two more lots; a landmark stands only on a prime lot,\n"
                            "so the ice rink goal needs the player's prime lot.",
             explicit=[(7, 0, 1, 0, 1)],
             player={0: 2, 3: 2, 4: 2, 5: 2, 6: 1, 24: 1, 25: 1}, game={0: 3, 1: 3, 2: 2, 3: 3, 23: 1}),
}

# Casual maps 2..8 (map 1's layout is hand-written; its plots follow the same geometry). A casual map is a
# climb from small houses to hotels: the player starts with a few lots and small houses, never more than on
# maps 1 to 3 and never a house of the Chalet's or the Grand Hotel's class; the parks, shops and dearer
# houses are the city's.
CASUAL = {
    1: dict(plots=16),
    2: dict(plots=16, note="the player's PH&Lucket office brings mail; parks for the appeal.",
            player={0: 2, 1: 2, 10: 1}, game={0: 4, 1: 3, 2: 1, 23: 1, 24: 1}, gameRundown={1: 1}),
    3: dict(plots=18, note="a play park of the player's; a run-down city farmhouse.",
            player={0: 2, 1: 2, 2: 1, 23: 1}, game={0: 4, 1: 3, 2: 2, 3: 1, 24: 1}, gameRundown={2: 1}),
    4: dict(plots=20, note="two lots and two bungalows to start the climb; the city's parks and a run-down\n"
                           "bungalow.",
            player={0: 2, 1: 2}, game={0: 5, 1: 3, 2: 3, 3: 2, 24: 1, 25: 1}, gameRundown={1: 1}),
    5: dict(plots=20, note="two lots and two bungalows to start the climb; the city's formal park.",
            player={0: 2, 1: 2}, game={0: 5, 1: 3, 2: 3, 3: 2, 23: 1, 26: 1}, gameRundown={2: 1}),
    6: dict(plots=22, note="two lots and two bungalows to start the climb; the city's zen park and modern.",
            player={0: 2, 1: 2}, game={0: 6, 1: 3, 2: 3, 3: 2, 4: 1, 24: 1, 25: 1}, gameRundown={3: 1}),
    7: dict(plots=24, note="plot 1 is the city's prime empty lot; two lots and two bungalows to start the climb.",
            explicit=[(1, 0, 0, 0, 1)],
            player={0: 2, 1: 2}, game={0: 5, 1: 3, 2: 3, 3: 2, 4: 1, 23: 1, 24: 1, 25: 1, 26: 1},
            gameRundown={3: 1}),
    8: dict(plots=24, note="plot 1 is the city's prime empty lot; two lots and two bungalows to start the climb;\n"
                           "the city's refinery.",
            explicit=[(1, 0, 0, 0, 1)],
            player={0: 2, 1: 2}, game={0: 6, 1: 3, 2: 2, 3: 2, 4: 1, 5: 1, 21: 1, 23: 1, 24: 1},
            gameRundown={4: 1}),
}


def main():
    global CHECK
    CHECK = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not CHECK:
        print("usage: levelgen.py [--check]", file=sys.stderr)
        return 2
    for sub in ("PLOTS", "LAYOUTS", "LEVELS"):
        if not CHECK:
            os.makedirs(os.path.join(ROOT, sub), exist_ok=True)
    for number, level in CAREER.items():
        name = f"LEVEL{number:02d}"
        plots_file(name, f"Career level {number}", level["plots"])
        layout_file(name, f"Career level {number}", level)
        if "goals" in level:
            level_file(number, level)
        else:
            no_level_file(number)
    for number, level in CASUAL.items():
        plots_file(f"LEVEL{50 + number}", f"Casual map {number}", level["plots"])
        if number > 1:
            layout_file(f"ENDLESS{number}", f"Casual map {number}", level)
    for name in differing:
        print(f"differs from what levelgen writes: {name}", file=sys.stderr)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
