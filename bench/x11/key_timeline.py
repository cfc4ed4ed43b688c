#!/usr/bin/env python3
"""Puts a program's notes (xcb_timeline.c) and key_to_pixels' KEY_TRACE together, key by key,
and prints where the time went: for each kind of note, the median over the keys of when it
first and last came, in microseconds from the key sent, and how many came a key.
  key_timeline.py KEY_TRACE [NOTES] [--show N]   (--show: the first N keys' notes in full)"""
import statistics
import sys


def read_notes(path):
    notes = []
    with open(path, errors="replace") as f:
        for line in f:
            words = line.strip("\0\n").split(" ", 2)
            if len(words) >= 2:
                try:
                    notes.append((float(words[0]), words[1], words[2] if len(words) > 2 else ""))
                except ValueError:
                    pass  # the mapped file's tail
    return notes


def read_keys(path):
    keys = []  # [time sent, [(time, rectangle)]]
    with open(path) as f:
        for line in f:
            words = line.split()
            if words[0] == "send":
                keys.append([float(words[1]), []])
            elif keys:  # changes before the first key are the settling
                keys[-1][1].append((float(words[1]), " ".join(words[2:])))
    return keys


def main():
    args = sys.argv[1:]
    show = 0
    if "--show" in args:
        at = args.index("--show")
        show = int(args[at + 1])
        del args[at:at + 2]
    keys = read_keys(args[0])
    notes = read_notes(args[1]) if len(args) > 1 else []
    seen = {}
    for i, (sent, damage) in enumerate(keys):
        end = keys[i + 1][0] if i + 1 < len(keys) else sent + 1e6
        timeline = [(t - sent, who, what) for t, who, what in notes if sent <= t < end]
        timeline += [(t - sent, "X", "damage " + rect) for t, rect in damage]
        timeline.sort()
        if i < show:
            print(f"-- key {i}")
            for t, who, what in timeline:
                print(f"{t:9.1f} {who} {what}")
        kinds = {}
        for t, who, what in timeline:
            kinds.setdefault(f"{who} {what.split()[0]}", []).append(t)
        for kind, times in kinds.items():
            seen.setdefault(kind, []).append((times[0], times[-1], len(times)))
    print(f"{'note':<14} {'first':>9} {'last':>9} {'a key':>6} {'keys':>5}   (us from the key sent, medians)")
    rows = [(statistics.median(f for f, _, _ in v), statistics.median(l for _, l, _ in v),
             statistics.median(n for _, _, n in v), len(v), k) for k, v in seen.items()]
    for first, last, count, n, kind in sorted(rows):
        print(f"{kind:<14} {first:9.1f} {last:9.1f} {count:6g} {n:5d}")


main()
