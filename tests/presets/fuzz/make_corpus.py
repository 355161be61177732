#!/usr/bin/env python3
"""Writes the seed corpus of the preset-reader fuzzer from the files that the preset tests leave
beside their test program (our writer's output for the default data), plus variants of them:
compact, the older "system" layout, short arrays and few entries.
Run from this folder: ./make_corpus.py <build>/tests/presets"""
import json
import os
import sys


def scramble(data):
    return bytes(b ^ (i % 32768 & 0xFF) for i, b in enumerate(data))


def load(path):
    with open(path, "rb") as f:
        return json.loads(scramble(f.read()).decode("latin-1"))


def dump(tree):
    text = json.dumps(tree, ensure_ascii=False, separators=(",", ":")).encode("latin-1")
    return scramble(text)


def shorten(entry, n):
    entry["group_name"] = entry["group_name"][:n]
    entry["music"]["music"] = [m[:n] for m in entry["music"]["music"][:2]]
    entry["output"]["output"] = [o[:n] for o in entry["output"]["output"][:2]]


folder = sys.argv[1]
single = load(os.path.join(folder, "preset-default.kvns"))
locked = load(os.path.join(folder, "preset-locked.kvns"))
whole = load(os.path.join(folder, "machine-default.kvna"))
seeds = {}
with open(os.path.join(folder, "preset-default.kvns"), "rb") as f:
    seeds["single.kvns"] = f.read()
with open(os.path.join(folder, "preset-locked.kvns"), "rb") as f:
    seeds["locked.kvns"] = f.read()
seeds["whole_compact.kvna"] = dump(whole)

short = json.loads(json.dumps(single))
shorten(short["data"], 3)
seeds["single_short.kvns"] = dump(short)

short_locked = json.loads(json.dumps(locked))
shorten(short_locked["data"], 3)
short_locked["data"]["output"]["output"][0] = locked["data"]["output"]["output"][0][:296]
seeds["locked_short.kvns"] = dump(short_locked)

older = json.loads(json.dumps(whole))
older["system"] = older["system"]["pc_source_set"]
older["data"] = older["data"][:2]
for entry in older["data"]:
    shorten(entry, 3)
seeds["whole_older.kvna"] = dump(older)

few = json.loads(json.dumps(whole))
del few["system"]["system_play_type"]
few["data"] = few["data"][:5]
for entry in few["data"]:
    shorten(entry, 4)
seeds["whole_five_entries.kvna"] = dump(few)

os.makedirs("corpus", exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join("corpus", name), "wb") as f:
        f.write(data)
