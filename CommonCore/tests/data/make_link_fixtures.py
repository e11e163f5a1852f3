#!/usr/bin/env python3
# Writes the suite-link fixtures with Python's plistlib, so our readers are checked against another writer.
# Run once from this folder; the bytes it writes are committed beside it.
import plistlib
import struct

BIN, XML = plistlib.FMT_BINARY, plistlib.FMT_XML


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


set_keys_values = {"request": 7, "id": "rollUp", "modifiers": 3, "keyCode": 12, "label": "Q"}
menu_items = [
    {"title": "Roll Up", "key": "r", "modifiers": 1048576},
    {"separator": True},
    {"title": "More", "items": [{"title": "Inner", "checked": True, "indent": 2}]},
    {"title": "Off", "enabled": False},
]

write("command-menu.binary.plist", plistlib.dumps({"word": "menu", "values": plistlib.dumps({}, fmt=BIN)}, fmt=BIN))
write("command-set-keys.binary.plist",
      plistlib.dumps({"word": "set-keys", "values": plistlib.dumps(set_keys_values, fmt=BIN)}, fmt=BIN))
# An XML command whose values are themselves XML: both are read in any format.
write("command-set-keys.xml.plist",
      plistlib.dumps({"word": "set-keys", "values": plistlib.dumps(set_keys_values, fmt=XML)}, fmt=XML))
write("command-tour-without-values.xml.plist", plistlib.dumps({"word": "tour"}, fmt=XML))

tour = plistlib.dumps({"word": "tour", "values": plistlib.dumps({}, fmt=BIN)}, fmt=BIN)
write("frame-tour.bin", struct.pack(">I", len(tour)) + tour)

write("reply-menu.binary.plist", plistlib.dumps({"items": menu_items}, fmt=BIN))
write("reply-menu.xml.plist", plistlib.dumps({"items": menu_items}, fmt=XML))
write("reply-list.binary.plist", plistlib.dumps(["not", "a", "dictionary"], fmt=BIN))

menu_reply_xml = plistlib.dumps({"items": menu_items}, fmt=XML)
write("frame-menu-reply.xml.bin", struct.pack(">I", len(menu_reply_xml)) + menu_reply_xml)
