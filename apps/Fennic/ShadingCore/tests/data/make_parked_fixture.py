#!/usr/bin/env python3
# Writes parked-python.json with Python's json module and its default settings (blanks after the
# separators, non-ASCII escaped), so that our reader is checked against another writer.
# Run once from this folder; the bytes it writes are committed beside it.
import json

records = [
    # Every key, whole numbers written as integers where a coordinate may be fractional.
    {"pid": 412, "windowID": 77, "appLaunchTime": 1712345678.25, "parkedX": 1436, "parkedY": 899,
     "width": 800, "height": 600, "restoreX": 120.5, "restoreY": 64, "bundleID": "org.example.Caf\u00e9",
     "lostSince": 1712349000.0, "inDock": True},
    # Only the keys that are always there, the optional ones written as null, one key of its own.
    {"pid": 9, "windowID": None, "appLaunchTime": None, "parkedX": -796.0, "parkedY": 899.0,
     "width": 640.0, "height": 480.0, "restoreX": 0.0, "restoreY": 25.0, "bundleID": None,
     "lostSince": None, "inDock": False, "note": "kept by another writer"},
    # A pid written as a float, and an element that lacks its height: the one element to skip.
    {"pid": 31.0, "parkedX": 1.0, "parkedY": 2.0, "width": 3.0, "height": 4.0, "restoreX": 5.0, "restoreY": 6.0},
    {"pid": 32, "parkedX": 1.0, "parkedY": 2.0, "width": 3.0, "restoreX": 5.0, "restoreY": 6.0},
]

with open("parked-python.json", "w", encoding="utf-8") as f:
    json.dump(records, f)
