#!/usr/bin/env python3
# Writes a crash report as the system writes one (a header line of JSON, then the body), and, by a
# writer of its own, the same report cleaned for export: only the kept members, the header compact
# and sorted, the body indented and sorted, "/" unescaped, the home folder and the person's names
# taken out. Run it from this folder; the export tests compare the hub's cleaning with its output.
import json
import re

HOME = "/home/zoë"
NAMES = ["Zoë Ångström-Lund", "Ångström-Lund", "Zoe's Laptop", "Zoë", "zoe"]  # longest first, then in text order

header = {
    "app_name": "Fennic", "app_version": "0.1.0", "build_version": "1", "bundleID": "com.quembly.fennic.dev",
    "bug_type": "309", "name": "Fennic", "os_version": "Linux 6.1", "platform": 1,
    "slice_uuid": "6f1e0c2a-1b2c-4d5e-8f90-a1b2c3d4e5f6", "timestamp": "2026-12-27 10:15:00.00 +0000",
    "incident_id": "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "is_first_party": 0,
    # Not kept:
    "roots_installed": 0, "share_with_app_devs": 1,
}
body = {
    "bug_type": "309", "version": 2, "osVersion": {"train": "Linux 6.1", "build": "6.1.0-28", "releaseType": "User"},
    "modelCode": "PC", "cpuType": "X86-64", "translated": False, "uptime": 86400, "captureTime": "2026-12-27 10:15:00 +0000",
    "procName": "Fennic", "procPath": HOME + "/Applications/Ulvastra Apps/Dulmere.app/Contents/MacOS/Fennic",
    "procRole": "Background", "procLaunch": "2026-12-27 09:00:00 +0000", "procStartAbsTime": 123456789,
    "procExitAbsTime": 223456789, "pid": 4242,
    "bundleInfo": {"CFBundleIdentifier": "com.quembly.fennic.dev", "CFBundleShortVersionString": "0.1.0"},
    "codeSigningID": "com.quembly.fennic.dev", "codeSigningTeamID": "", "codeSigningFlags": 0,
    "codeSigningTrustLevel": 4294967295, "codeSigningValidationCategory": 0,
    "exception": {"type": "EXC_BAD_ACCESS", "signal": "SIGSEGV", "subtype": "KERN_INVALID_ADDRESS at 0x0"},
    "termination": {"flags": 0, "code": 11, "namespace": "SIGNAL", "indicator": "Segmentation fault: 11"},
    "faultingThread": 0,
    "threads": [{"id": 1, "triggered": True, "queue": "com.apple.main-thread",
                 "frames": [{"imageOffset": 4096, "symbol": "ulv::Shader::rollUp", "imageIndex": 0},
                            {"imageOffset": 8192, "symbol": "main", "imageIndex": 0}],
                 "name": "Zoë's worker, zoe_2 and ZOE"}],
    "usedImages": [{"path": HOME + "/Applications/Ulvastra Apps/Dulmere.app/Contents/MacOS/Fennic",
                    "name": "Fennic", "base": 4194304, "size": 65536}],
    "sharedCache": {"base": 0, "size": 0, "uuid": "00000000-0000-0000-0000-000000000000"},
    "instructionByteStream": {"beforePC": "AAAA", "atPC": "BBBB"},
    "legacyInfo": {"threadTriggered": {"queue": "com.apple.main-thread"}},
    "incident": "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "wakeTime": 1200, "sip": "enabled", "developerMode": 1,
    # Not kept, whatever they hold:
    "crashReporterKey": "F00DFACE", "userID": 1000, "vmSummary": "open files of Zoë Ångström-Lund in " + HOME,
    "extMods": {"targeted": {"thread_set_state": 0}}, "reportNotes": ["seen on Zoe's Laptop"],
    "deployVersion": 210, "sleepWakeUUID": "11111111-2222-3333-4444-555555555555",
    "storeInfo": {"entitledBeta": False}, "isCorpse": 1,
}
HEADER_KEPT = {"app_name", "app_version", "build_version", "bundleID", "bug_type", "name", "os_version", "platform",
               "slice_uuid", "timestamp", "incident_id", "is_first_party"}
BODY_KEPT = {"bug_type", "version", "osVersion", "modelCode", "cpuType", "translated", "uptime", "captureTime",
             "procName", "procPath", "procRole", "procLaunch", "procStartAbsTime", "procExitAbsTime", "pid",
             "bundleInfo", "codeSigningID", "codeSigningTeamID", "codeSigningFlags", "codeSigningTrustLevel",
             "codeSigningValidationCategory", "exception", "termination", "faultingThread", "threads", "usedImages",
             "sharedCache", "instructionByteStream", "legacyInfo", "incident", "wakeTime", "sip", "developerMode"}
assert len(HEADER_KEPT) == 12 and len(BODY_KEPT) == 33 and BODY_KEPT <= body.keys() and HEADER_KEPT <= header.keys()


def taken_out(text):
    text = text.replace(HOME + "/", "~/")
    text = re.sub(r"(?<![^\W])" + re.escape(HOME) + r"(?![^\W])", "~", text, flags=re.IGNORECASE)
    for name in NAMES:
        text = re.sub(r"(?<![^\W])" + re.escape(name) + r"(?![^\W])", "<user>", text, flags=re.IGNORECASE)
    return text


with open("Fennic-2026-12-27-101500.ips", "w", encoding="utf-8") as out:
    out.write(json.dumps(header, ensure_ascii=False) + "\n" + json.dumps(body, ensure_ascii=False, indent=1) + "\n")

cleaned = (json.dumps({k: v for k, v in header.items() if k in HEADER_KEPT}, ensure_ascii=False, sort_keys=True,
                      separators=(",", ":")) + "\n" +
           json.dumps({k: v for k, v in body.items() if k in BODY_KEPT}, ensure_ascii=False, sort_keys=True, indent=2,
                      separators=(",", ": ")) + "\n")
with open("Fennic-2026-12-27-101500.cleaned.ips", "w", encoding="utf-8") as out:
    out.write(taken_out(cleaned))
