#!/usr/bin/env python3
# plistlib_check.py IN OUT_BINARY OUT_XML: loads the property list IN with plistlib, prints its canonical
# form (the one the C++ tests build from the expected value) and writes it again in both formats.
import datetime
import plistlib
import struct
import sys

REFERENCE = datetime.datetime(2001, 1, 1)


def canonical(v):
    if isinstance(v, dict):
        items = sorted((k.encode("utf-8"), canonical(x)) for k, x in v.items())
        return "{" + ",".join(k.hex() + ":" + x for k, x in items) + "}"
    if isinstance(v, list):
        return "[" + ",".join(canonical(x) for x in v) + "]"
    if isinstance(v, str):
        return "s" + v.encode("utf-8").hex()
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, int):
        return "i%d" % v
    if isinstance(v, float):
        return "r" + struct.pack(">d", v).hex()
    if isinstance(v, bytes):
        return "d" + v.hex()
    if isinstance(v, datetime.datetime):
        if v.tzinfo is not None:
            v = v.astimezone(datetime.timezone.utc).replace(tzinfo=None)
        return "D%d" % round((v - REFERENCE).total_seconds())
    raise TypeError(type(v))


def main():
    with open(sys.argv[1], "rb") as f:
        value = plistlib.load(f)
    sys.stdout.write(canonical(value))
    with open(sys.argv[2], "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
    with open(sys.argv[3], "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML)


if __name__ == "__main__":
    main()
