#!/usr/bin/env python3
"""Writes the seed corpus of the update-file fuzzer: valid combined, DSP-only and MCU-only files
and cut ones. Byte 0 of each input shapes the file (see FirmwareFileFuzz.h): 0 the rest is the
whole file; 1 a combined file from the tag, a made-up DSP image and the rest as the bytes from
the MCU tag on; 3 the same one byte shorter. Run from this folder: ./make_firmware_corpus.py"""
import os

mcu = bytes((i * 13 + 5) & 0xFF for i in range(100))
seeds = {
    "mcu_only": b"\x00WMCU" + mcu,
    "mcu_only_one_piece": b"\x00WMCU" + mcu[:52],
    "mcu_only_lead_alone": b"\x00WMCU" + mcu[:4],
    "mcu_only_short_lead": b"\x00WMCU" + mcu[:2],
    "mcu_tag_alone": b"\x00WMCU",
    "mcu_tag_cut": b"\x00WM",
    "no_tag": b"\x00WMCX" + mcu,
    "empty": b"\x00",
    "combined": b"\x01WDSPWMCU" + mcu,
    "combined_dsp_only": b"\x01WDSP",
    "combined_dsp_then_junk": b"\x01WDSPXMCU" + mcu[:10],
    "combined_mcu_tag_alone": b"\x01WDSPWMCU",
    "combined_mcu_tag_cut": b"\x01WDSPWM",
    "combined_bad_dsp_tag": b"\x01WDSQWMCU" + mcu,
    "combined_one_short": b"\x03WDSP",
}

os.makedirs("firmware-corpus", exist_ok=True)
for name, data in seeds.items():
    with open(f"firmware-corpus/{name}", "wb") as f:
        f.write(data)
