#!/usr/bin/env python3
# Reads a record of rolled-up windows with Python's json module, checks it keeps the file's rules,
# and prints each window with sorted keys, one per line, for the caller to compare.
import json
import sys


def integer(value):
    return type(value) is int


def number(value):
    return type(value) in (int, float)


def text(value):
    return type(value) is str


def boolean(value):
    return type(value) is bool


REQUIRED = {"pid": integer, "parkedX": number, "parkedY": number, "width": number, "height": number,
            "restoreX": number, "restoreY": number}
OPTIONAL = {"windowID": integer, "appLaunchTime": number, "bundleID": text, "lostSince": number, "inDock": boolean}

with open(sys.argv[1], "rb") as f:
    raw = f.read()
written = raw.decode("utf-8")
records = json.loads(written)
if not isinstance(records, list):
    sys.exit("not an array")
if written != json.dumps(records, ensure_ascii=False, separators=(",", ":")):
    sys.exit("not written compactly")
for record in records:
    if not isinstance(record, dict):
        sys.exit("an element is not an object")
    for key, fits in REQUIRED.items():
        if not fits(record.get(key)):
            sys.exit(f"{key} missing or not a {fits.__name__}")
    for key, value in record.items():
        if key in REQUIRED:
            continue
        if key not in OPTIONAL:
            sys.exit(f"unknown key {key}")
        if not OPTIONAL[key](value):
            sys.exit(f"{key} is {value!r}")
        if key == "inDock" and value is not True:
            sys.exit("inDock written though false")
    print(json.dumps(record, sort_keys=True, ensure_ascii=False, separators=(",", ":")))
