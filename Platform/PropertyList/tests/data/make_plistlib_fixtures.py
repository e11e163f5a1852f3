#!/usr/bin/env python3
# Writes plistlib/<name>.binary and plistlib/<name>.xml: the sample values as an implementation we did
# not write serializes them. The table matches tests/SampleValues.h. Run once; the output is committed.
import datetime
import os
import plistlib

REFERENCE = datetime.datetime(2001, 1, 1)
UNIX = datetime.datetime(1970, 1, 1)


def at_unix(seconds):
    return UNIX + datetime.timedelta(seconds=seconds)


def samples():
    many = {"key %d" % i: ("odd" if i % 2 else "even") for i in range(20)}
    many["Größe"] = "größer"
    many[""] = ""
    many["nested"] = {"inner": [True, False]}
    return {
        "empty_dictionary": {},
        "nested_arrays": [[], [1, [2, [3]]], ["a"]],
        "integer_1_byte": [0, 200, 255],
        "integer_2_bytes": [256, 300, 65535],
        "integer_4_bytes": [65536, 70000, 4294967295],
        "integer_8_bytes": [4294967296, 2**63 - 1],
        "negative_integers": [-1, -300, -(2**63)],
        "uint64_max": 2**64 - 1,
        "above_int64_max": 2**63,
        "reals": [0.0, -2.5, 0.1, 1e300, 5e-324, 1.0 / 3],
        "dates": [REFERENCE, at_unix(0), at_unix(1582981445), at_unix(4102444799)],
        "ascii_text": "a text longer than fifteen characters",
        "non_ascii_text": "Grüße, 世界",
        "emoji_text": "smile 😀 and 🎉",
        "xml_special_text": "a < b & c > d \"q\" 'a'\tend\nnext",
        "data": [b"", bytes([0, 1, 2, 255]), bytes([0xAB] * 40)],
        "booleans": [True, False],
        "command_payload": {"word": "menu", "values": plistlib.dumps({}, fmt=plistlib.FMT_BINARY)},
        "many_entries": many,
        "many_integers": [i * 1000 for i in range(300)],
    }


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plistlib")
    os.makedirs(folder, exist_ok=True)
    for name, value in samples().items():
        for ending, fmt in (("binary", plistlib.FMT_BINARY), ("xml", plistlib.FMT_XML)):
            with open(os.path.join(folder, "%s.%s" % (name, ending)), "wb") as f:
                f.write(plistlib.dumps(value, fmt=fmt, sort_keys=True))


if __name__ == "__main__":
    main()
