#!/usr/bin/env python3
"""Writes the seed corpora of the preset-reader fuzzers: corpus/ holds files as stored (scrambled),
text-corpus/ the same files as plain JSON text. The seeds are our writer's files for the default
data (single.kvns, locked.kvns and the whole-machine file as whole_compact.kvna) and variants of
them: compact, the older "system" layout, short arrays, output records cut short of the lock marker,
and few entries.
Run from this folder: ./make_corpus.py [<build>/tests/presets]
With a build folder, the writer's files that the preset tests leave there replace the three base
seeds first; without one, the variants are made again from the base seeds in corpus/."""
import json
import os
import sys


def scramble(data):
    return bytes(b ^ (i % 32768 & 0xFF) for i, b in enumerate(data))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tree(data):
    return json.loads(scramble(data).decode("latin-1"))


def dump(tree):
    text = json.dumps(tree, ensure_ascii=False, separators=(",", ":")).encode("latin-1")
    return scramble(text)


def copy(tree):
    return json.loads(json.dumps(tree))


def shorten(entry, n):
    entry["group_name"] = entry["group_name"][:n]
    entry["music"]["music"] = [m[:n] for m in entry["music"]["music"][:2]]
    entry["output"]["output"] = [o[:n] for o in entry["output"]["output"][:2]]


def cut_outputs(entry, records, elements):
    entry["output"]["output"] = [o[:elements] for o in entry["output"]["output"][:records]]


if len(sys.argv) > 1:
    folder = sys.argv[1]
    base = {
        "single.kvns": read(os.path.join(folder, "preset-default.kvns")),
        "locked.kvns": read(os.path.join(folder, "preset-locked.kvns")),
        "whole_compact.kvna": dump(tree(read(os.path.join(folder, "machine-default.kvna")))),
    }
else:
    base = {name: read(os.path.join("corpus", name))
            for name in ("single.kvns", "locked.kvns", "whole_compact.kvna")}
single = tree(base["single.kvns"])
locked = tree(base["locked.kvns"])
whole = tree(base["whole_compact.kvna"])
seeds = dict(base)

short = copy(single)
shorten(short["data"], 3)
seeds["single_short.kvns"] = dump(short)

short_locked = copy(locked)
shorten(short_locked["data"], 3)
short_locked["data"]["output"]["output"][0] = locked["data"]["output"]["output"][0][:296]
seeds["locked_short.kvns"] = dump(short_locked)

# Locked files whose output records are short: two whole records; records cut before the marker.
two_locked = copy(locked)
cut_outputs(two_locked["data"], 2, 296)
seeds["locked_two_outputs.kvns"] = dump(two_locked)

no_marker = copy(locked)
cut_outputs(no_marker["data"], 3, 288)
seeds["locked_no_marker.kvns"] = dump(no_marker)

# A whole-machine file whose entry 0 carries the locked outputs, cut to two records.
whole_locked = copy(whole)
whole_locked["data"][0]["output"] = copy(locked["data"]["output"])
cut_outputs(whole_locked["data"][0], 2, 296)
seeds["whole_locked_short.kvna"] = dump(whole_locked)

older = copy(whole)
older["system"] = older["system"]["pc_source_set"]
older["data"] = older["data"][:2]
for entry in older["data"]:
    shorten(entry, 3)
seeds["whole_older.kvna"] = dump(older)

few = copy(whole)
del few["system"]["system_play_type"]
few["data"] = few["data"][:5]
for entry in few["data"]:
    shorten(entry, 4)
seeds["whole_five_entries.kvna"] = dump(few)

for folder, name_of, encode in (
        ("corpus", lambda name: name, lambda data: data),
        ("text-corpus", lambda name: name.replace(".", "_") + ".json", scramble)):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name_of(name)), "wb") as f:
            f.write(encode(data))
