#!/usr/bin/env python3
"""Writes the seed corpus of the parser fuzzer: reply frames of every kind and item, arriving in
each of the input modes. Run from this folder: ./make_corpus.py"""
import os


def frame(kind, slot, cls, ch, unit, payload):
    body = bytes([kind, 1, slot, cls, ch, unit, 0, 0, len(payload) & 0xFF, len(payload) >> 8]) + bytes(payload)
    check = 0
    for b in body:
        check ^= b
    return b"\x78\x78\x78\xEE" + body + bytes([check, 0xAA])


def sys(item, payload, slot=0):
    return frame(ord("S"), slot, 9, item, 0, payload)


replies = {
    "ack": frame(ord("Q"), 0, 9, 5, 0, []),
    "resend": frame(ord("R"), 0, 9, 4, 0, []),
    "other_kind": frame(ord("X"), 0, 9, 4, 0, []),
    "ready": sys(204, [0]),
    "version": sys(4, b"WNUS-BV1.00"),
    "name": sys(0, b"Preset name 15!", slot=2),
    "source": sys(2, range(8)),
    "status": sys(3, range(30)),
    "spk_low": sys(6, range(8)),
    "spk_high": sys(7, range(8)),
    "preset": sys(52, [3]),
    "table": sys(64, range(98)),
    "empty": sys(5, []),
    "out11_marker": frame(ord("S"), 0, 4, 11, 0x77, [i & 0xFF for i in range(296)]),
    "out11_slot6": frame(ord("S"), 6, 4, 11, 0x77, [7] * 296),
    "music_call": frame(ord("S"), 3, 3, 2, 0, [9] * 288),
    "long_length": frame(ord("S"), 0, 4, 0, 0x77, [1] * 387),
}

os.makedirs("corpus", exist_ok=True)
for name, data in replies.items():
    # scene 0x1A: two numbered messages with the last-read flag; modes: TCP 17-byte reads,
    # HID reports, serial bytes, whole reads (the last one with a stray 0x78 and a split header).
    for mode, how in (("tcp", 16), ("hid", 0x40), ("byte", 0x80)):
        with open(f"corpus/{name}_{mode}", "wb") as f:
            f.write(bytes([0x1A, how]) + data)
with open("corpus/stray_then_valid", "wb") as f:
    f.write(bytes([0x03, 0xC0]) + b"\x78" + replies["ack"] + b"\x00\x78\x78" + replies["version"])
