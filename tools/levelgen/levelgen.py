#!/usr/bin/env python3
"""Writes the city maps (plots and layouts) and the career level files of the data set.

Run from the repository root: python3 tools/levelgen/levelgen.py
With --check nothing is written: the script exits 1, naming each file, when a committed file differs from
what it would write (a data file edited by hand without its line here is lost on the next rerun).
The committed files under data/TYCORAMAFRAMEWICK.rez/MAPS are what ships; this script is how they were
made, so a change of a map's plot count or of a level's goals is one edit here and a rerun. Career level 1
and casual map 1's layout are hand-written (the tutorial and the end-to-end route depend on them) and are
left alone.

Plot geometry: rows of plots, neighbours in a row 150..175 pixels apart so that they share appeal (the
appeal radius reaches 180 pixels across and less than 51 down), rows at least 152 pixels apart so that no
two hit boxes meet whatever model stands on either plot (the tallest box reaches 68 pixels above a plot's
position and 83 below it, the widest 74 to each side), and every truck path ending above the bar.
"""

import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "TYCORAMAFRAMEWICK.rez", "MAPS")

# Rows for a plot count: (row y positions, plots per row, spacing across).
def geometry(count):
    if count <= 12:
        ys, per, step = [200, 370, 540], 4, 170
    elif count <= 16:
        ys, per, step = [100, 253, 406, 559], 4, 170
    elif count <= 20:
        ys, per, step = [100, 253, 406, 559], 5, 160
    else:
        ys, per, step = [100, 253, 406, 559], 6, 150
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
           "# Plot positions on the 1024x768 play screen; each truck path ends in front of its plot (the game adds",
           "# the point 40 pixels below the plot itself).",
           "[Plots]", f"NumPlots={count}", ""]
    for i, (x, y) in enumerate(geometry(count), start=1):
        road = min(y + 60, 595)
        out += [f"[Plot {i}]", f"xMap={x}", f"yMap={y}", "Prime=0",
                f"xPath1={x - 75}", f"yPath1={road}", f"xPath2={x}", f"yPath2={road}", ""]
    write(os.path.join(ROOT, "PLOTS", name + ".ZIF"), "\n".join(out))


def comment(text):
    """A file's heading comment; a line break in the text starts a new comment line."""
    return ["# " + line for line in text.split("\n")]


def layout_file(name, what, level):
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
    goals = level["goals"]
    out = comment(f"Career level {number}: {level['why']}")
    for key, reason in level.get("reasons", {}).items():
        out += comment(f"{key}: {reason}")
    out.append("[Goals]")
    for key, value in level.get("params", {}).items():
        out.append(f"{key}={value}")
    for n, (kind, data) in enumerate(goals, start=1):
        out.append(f"Goal{n}_Type={kind}")
        for d in range(4):
            out.append(f"Goal{n}_Data{d + 1}={data[d] if d < len(data) else 0}")
    triggers = level.get("triggers", {})
    if triggers:
        out += ["", "[Triggers]"]
        for n, (kind, data, reveal) in sorted(triggers.items()):
            out.append(f"TriggerGoal{n}_Type={kind}")
            for d in range(4):
                out.append(f"TriggerGoal{n}_Data{d + 1}={data[d] if d < len(data) else 0}")
            out.append(f"TriggerGoal{n}_RevealTimer={reveal}")
    out.append("")
    write(os.path.join(ROOT, "LEVELS", f"CAREER{number:02d}.ZIF"), "\n".join(out))


# Career levels: plot count, the layout's lists and, where the level needs one, its goal rows (the built-in
# rows first, unchanged, then the added ones) and trigger goals (by goal position). A level file departs
# from the built-in career table only with a reason a player needs: every key that differs from the table
# (a parameter, a goal row "GoalN", a trigger "TriggerGoalN") has its line in "reasons", written into the
# file's comment as "# KEY: reason"; the data test refuses a departure without one.
CAREER = {
    2: dict(plots=12, note="the player owns 3 bungalows; the city sells bungalows, farmhouses and lots.",
            player={1: 3}, game={0: 4, 1: 3, 2: 2}),
    3: dict(plots=12, note="2 empty player lots for the two constructions and a bungalow to sell.",
            player={0: 2, 1: 1}, game={0: 3, 1: 4, 2: 2}),
    4: dict(plots=12, note="2 player lots for the farmhouse and a fourth house.",
            player={0: 2, 1: 2}, game={0: 3, 1: 3, 2: 2},
            why="the fourth goal asks for four houses.",
            goals=[(4, [2]), (2, [2, 1]), (9, [4000]), (3, [4])],
            reasons={"Goal4": "four houses: the first level of the career shows the house-count goal, met by the "
                              "farmhouse and a house on the second lot."}),
    5: dict(plots=12, note="a lot for the third farmhouse and a run-down bungalow to pull down.",
            player={0: 1, 1: 2, 2: 2}, playerRundown={1: 1}, game={0: 2, 1: 2, 2: 2},
            why="a demolition goal shows once a house has been built.",
            goals=[(2, [2, 3]), (9, [6000]), (20, [1])], triggers={3: (8, [1], 2000)},
            reasons={"Goal3": "one demolition: the run-down bungalow shows the player that a house can be pulled "
                              "down to free its lot.",
                     "TriggerGoal3": "the demolition goal waits for a construction, so the player first builds on "
                                     "the free lot."}),
    6: dict(plots=14, note="lots for the PH&Lucket office; farmhouses and bungalows for the rent.",
            player={0: 2, 1: 2, 2: 3}, game={0: 3, 1: 2, 2: 2},
            why="the office needs seven workers, so they become a goal.",
            goals=[(4, [10]), (2, [10, 1]), (9, [7000]), (19, [7])],
            reasons={"Goal4": "seven workers: the office's construction takes a crew of seven, so the goal tells "
                              "the player to hire them."}),
    7: dict(plots=14, note="lots for townhomes, a townhome and houses to paint.",
            player={0: 2, 1: 1, 2: 2, 3: 1}, game={0: 3, 1: 2, 2: 2, 3: 1},
            why="painting opens here: one brown house.",
            goals=[(4, [3]), (2, [3, 3]), (9, [14000]), (201, [1, 0])],
            reasons={"Goal4": "one brown house: painting opens on this level and the goal shows it."}),
    8: dict(plots=14, note="two townhomes and a lot; the city sells a townhome.",
            player={0: 1, 1: 2, 2: 2, 3: 2}, game={0: 3, 1: 2, 2: 1, 3: 1},
            why="a light blue house is asked for once the player has 100000.",
            goals=[(2, [3, 4]), (1, [150000]), (9, [25000]), (202, [1, 0])],
            triggers={4: (1, [100000], 1500)},
            reasons={"Goal4": "one light blue house: a second paint colour.",
                     "TriggerGoal4": "the paint goal waits for 100000 in cash, so the player saves before painting."}),
    9: dict(plots=16, note="lots for the workshop and a play park.",
            player={0: 2, 1: 1, 2: 2, 3: 2}, game={0: 3, 1: 3, 2: 2, 3: 1},
            why="the player owns a park.",
            goals=[(4, [8]), (2, [8, 1]), (9, [16000, 1]), (28, [1, 4])],
            reasons={"Goal4": "one park: parks open on this level and the goal shows them."}),
    10: dict(plots=16, note="lots for the workshop; houses that damage strikes.",
             player={0: 2, 1: 2, 2: 2, 3: 2}, game={0: 3, 1: 2, 2: 2, 3: 1},
             why="one repair (the level's tips wait for a workshop).",
             goals=[(4, [8]), (2, [8, 1]), (9, [17000, 1]), (21, [1])],
             reasons={"Goal1": "the workshop, not the table's model 11: the level's building tips teach the workshop "
                               "and wait for it, so the goal asks for the building the tips teach.",
                      "Goal2": "the workshop's first upgrade, for the same reason as Goal1.",
                      "Goal4": "one repair: damage strikes from here on and the goal shows the repair."}),
    11: dict(plots=16, note="lots for the two moderns.",
             player={0: 2, 1: 1, 2: 2, 3: 2}, game={0: 3, 1: 3, 2: 2, 3: 1},
             why="one orange house.",
             goals=[(4, [4]), (2, [4, 2]), (9, [18000, 1]), (204, [1, 0])],
             reasons={"Goal4": "one orange house: a further paint colour."}),
    12: dict(plots=16, note="lots for the workshop; townhomes for the rent.",
             player={0: 2, 2: 1, 3: 3}, game={0: 3, 1: 3, 2: 2, 3: 2},
             why="one pink house.",
             goals=[(2, [8, 1]), (11, [1]), (1, [250000]), (203, [1, 0])],
             reasons={"Goal4": "one pink house: a further paint colour."}),
    13: dict(plots=18, note="parks appear; a run-down farmhouse to restore; lots for the train station.",
             player={0: 2, 2: 2, 3: 2, 23: 1}, playerRundown={2: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 24: 1},
             why="the train station goals wait for 10000 of rent; one restoration.",
             goals=[(4, [40]), (2, [40, 1]), (9, [25000, 1]), (29, [1])],
             triggers={1: (9, [10000], 2500)},
             reasons={"Goal4": "one restoration: the run-down farmhouse shows the player the restore job.",
                      "TriggerGoal1": "the train station goals wait for 10000 of rent, so the player first raises the "
                                      "rent the station's price is paid from."}),
    14: dict(plots=18, note="a modern to start the three; parks beside the houses.",
             player={0: 2, 2: 2, 3: 2, 4: 1, 23: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 24: 1},
             why="landscaping opens here; one red house.",
             goals=[(2, [4, 3]), (9, [30000]), (24, [1, 0]), (205, [1, 0])],
             reasons={"Goal3": "one landscaped house: landscaping opens on this level and the goal shows it.",
                      "Goal4": "one red house: a further paint colour."}),
    15: dict(plots=18, note="the player's bank to donate to; lots for the train station.",
             player={0: 2, 2: 2, 3: 2, 7: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 23: 1},
             why="one upgraded farmhouse.",
             goals=[(2, [40, 1]), (14, [1]), (9, [32000]), (101, [1, 2])],
             reasons={"Goal4": "one upgraded farmhouse: the upgrade goal on a named model."}),
    16: dict(plots=18, note="two prime city plots, a lot and a bungalow, to buy.",
             explicit=[(6, 0, 0, 0, 1), (11, 1, 0, 0, 1)],
             player={0: 2, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 2, 1: 3, 2: 2, 3: 1},
             why="two houses of appeal 5 and a bungalow upgraded three times.",
             goals=[(10, [2]), (9, [35000, 1]), (26, [2, 5]), (103, [1, 1])],
             reasons={"Goal3": "two houses of appeal 5: the appeal of a house and its neighbours.",
                      "Goal4": "a bungalow upgraded three times: the upgrade count goal."}),
    17: dict(plots=20, note="the player's refinery sends royalty checks; lots for the hacienda.",
             player={0: 2, 2: 2, 3: 2, 4: 1, 21: 1, 23: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 24: 1},
             why="one green house.",
             goals=[(4, [5]), (2, [5, 1]), (9, [40000]), (207, [1, 0])],
             reasons={"Goal4": "one green house: a further paint colour."}),
    18: dict(plots=20, note="a prime player lot, a prime city hacienda and the player's sawmill beside houses.",
             explicit=[(8, 0, 1, 0, 1), (13, 5, 0, 0, 1), (2, 9, 1, 0, 0)],
             player={0: 1, 1: 1, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1},
             why="no house below appeal -10 (the sawmill has to go) and a bungalow of appeal 5.",
             goals=[(13, [5, 1]), (9, [50000]), (27, [-10]), (301, [1, 5])],
             reasons={"Goal3": "no house below appeal -10: the player's sawmill drags its neighbours down and has "
                               "to go.",
                      "Goal4": "a bungalow of appeal 5: the appeal goal on a named model."}),
    19: dict(plots=20, note="two prime player lots; the player's PH&Lucket office brings mail.",
             explicit=[(5, 0, 1, 0, 1), (12, 0, 1, 0, 1)],
             player={1: 1, 2: 2, 3: 2, 4: 1, 10: 1, 23: 1}, game={0: 3, 1: 4, 2: 2, 3: 1},
             why="two houses bought and a farmhouse of appeal 5.",
             goals=[(13, [5, 2]), (9, [60000]), (31, [1, 2]), (302, [1, 5])],
             reasons={"Goal3": "two houses bought: the buying goal on a category.",
                      "Goal4": "a farmhouse of appeal 5: the appeal goal on a named model."}),
    20: dict(plots=20, note="three haciendas to start the five; lots for the sawmill and the rest.",
             player={0: 3, 2: 1, 3: 2, 5: 3, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 1, 23: 1},
             why="one townhome of appeal 5.",
             goals=[(4, [9]), (2, [9, 1]), (2, [5, 5]), (303, [1, 5])],
             reasons={"Goal4": "a townhome of appeal 5: the appeal goal on a named model."}),
    21: dict(plots=22, note="the player's workshop drags its neighbours down.",
             explicit=[(9, 8, 1, 0, 0)],
             player={0: 3, 2: 1, 3: 2, 4: 2, 5: 1, 24: 1}, game={0: 3, 1: 3, 2: 3, 3: 1, 23: 1},
             why="no house of negative appeal, asked once a yellow house stands.",
             goals=[(4, [12]), (2, [12, 1]), (9, [65000]), (25, [])],
             triggers={4: (206, [1, 0], 1000)},
             reasons={"Goal4": "no house of negative appeal: the player's workshop drags its neighbours down.",
                      "TriggerGoal4": "the appeal goal waits for a yellow house, a further paint colour."}),
    22: dict(plots=22, note="lots for the sawmill; houses to upgrade fully.",
             player={0: 3, 2: 2, 3: 2, 4: 2, 24: 1}, game={0: 3, 1: 4, 2: 2, 3: 1, 5: 1, 23: 1},
             why="one blue house.",
             goals=[(2, [9, 1]), (12, [1]), (16, [1]), (208, [1, 0])],
             reasons={"Goal4": "one blue house: the last paint colour."}),
    23: dict(plots=22, note="three prime player lots for the premier townhome, modern and hacienda.",
             explicit=[(2, 0, 1, 0, 1), (9, 0, 1, 0, 1), (16, 0, 1, 0, 1)],
             player={0: 1, 1: 1, 2: 2, 3: 2, 4: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 4: 1},
             why="the second premier goal waits for a construction; a modern of appeal 5.",
             goals=[(13, [3, 1]), (13, [4, 1]), (13, [5, 1]), (304, [1, 5])],
             triggers={2: (8, [1], 3000)},
             reasons={"Goal4": "a modern of appeal 5: the appeal goal on a named model.",
                      "TriggerGoal2": "the second premier goal waits for a construction, so the goals come one by "
                                      "one."}),
    24: dict(plots=22, note="two run-down bungalows of the player's; haciendas for the money.",
             player={0: 2, 3: 2, 4: 2, 5: 2, 24: 1}, playerRundown={1: 2}, game={0: 3, 1: 3, 2: 2, 3: 2, 23: 1},
             why="an empty row, then a hacienda of appeal 5 and no run-down house.",
             goals=[(1, [2000000]), (0, []), (305, [1, 5]), (30, [])],
             reasons={"Goal3": "a hacienda of appeal 5: the appeal goal on a named model.",
                      "Goal4": "no run-down house: the player's two run-down bungalows are restored."}),
    25: dict(plots=24, note="nine houses, a prime lot for the museum and lots for a tenth house; a landmark stands\n"
                            "only on a prime lot, so the museum goal needs the player's prime lot.",
             explicit=[(4, 0, 1, 0, 1)],
             player={0: 2, 2: 2, 3: 3, 4: 2, 5: 2, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 23: 1},
             why="ten houses.",
             goals=[(4, [13]), (2, [13, 1]), (9, [75000]), (3, [10])],
             reasons={"Goal4": "ten houses: the house-count goal beside the landmark."}),
    26: dict(plots=24, note="lots for the palace; a city palace; parks beside the houses.",
             player={0: 3, 2: 2, 3: 2, 4: 2, 5: 2, 23: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 6: 1},
             why="a palace of appeal 5.",
             goals=[(4, [6]), (2, [6, 1]), (9, [80000]), (306, [1, 5])],
             reasons={"Goal4": "a palace of appeal 5: the appeal goal on a named model."}),
    27: dict(plots=24, note="three prime player lots for the palaces; moderns to upgrade.",
             explicit=[(3, 0, 1, 0, 1), (10, 0, 1, 0, 1), (20, 0, 1, 0, 1)],
             player={0: 2, 3: 2, 4: 2, 5: 2, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 2, 6: 1, 23: 1},
             why="the last goal waits for a modern with one upgrade.",
             goals=[(13, [6, 3]), (2, [9, 1]), (12, [1]), (102, [2, 4])],
             triggers={4: (15, [1, 4, 1], 4000)},
             reasons={"TriggerGoal4": "the last goal waits for a modern with one upgrade, so the goals come one by "
                                      "one."}),
    28: dict(plots=24, note="three palaces to start the five; city lots to fill.",
             player={0: 2, 4: 2, 5: 2, 6: 3, 24: 2}, game={0: 2, 1: 3, 2: 3, 3: 3, 23: 2},
             why="a neighbourhood appeal of 60.",
             goals=[(2, [6, 5]), (9, [150000]), (17, []), (22, [60])],
             reasons={"Goal4": "a neighbourhood appeal of 60: the city-wide appeal goal of the casual maps, once in "
                               "the career."}),
    29: dict(plots=24, note="a palace and haciendas for the money; lots for the train station.",
             player={0: 2, 3: 2, 4: 2, 5: 2, 6: 1, 24: 1}, game={0: 3, 1: 3, 2: 2, 3: 3, 4: 1, 9: 1, 23: 1},
             why="a townhome with two upgrades, shown after a sale, and two painted houses.",
             goals=[(2, [40, 1]), (1, [3000000]), (15, [1, 3, 2]), (23, [2, 0, 0])],
             triggers={3: (7, [1], 2000)},
             reasons={"Goal3": "a townhome with two upgrades: the upgrade goal on a named model.",
                      "Goal4": "two painted houses: the paint goal of any colour.",
                      "TriggerGoal3": "the upgrade goal waits for a sale, so the goals come one by one."}),
    30: dict(plots=24, note="a prime lot for the ice rink and two lots to keep empty; a landmark stands only on a\n"
                            "prime lot, so the ice rink goal needs the player's prime lot.",
             explicit=[(7, 0, 1, 0, 1)],
             player={0: 2, 3: 2, 4: 2, 5: 2, 6: 1, 24: 1, 25: 1}, game={0: 3, 1: 3, 2: 2, 3: 3, 23: 1},
             why="two empty lots left on the map.",
             goals=[(4, [14]), (2, [14, 1]), (9, [200000]), (18, [2])],
             reasons={"Goal4": "two empty lots left on the map: the empty-lots goal."}),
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
    for number, level in CASUAL.items():
        plots_file(f"LEVEL{50 + number}", f"Casual map {number}", level["plots"])
        if number > 1:
            layout_file(f"ENDLESS{number}", f"Casual map {number}", level)
    for name in differing:
        print(f"differs from what levelgen writes: {name}", file=sys.stderr)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
