#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target under tests/fuzz/<target>/corpus.

Image files (BMP, TIFF, JPEG) come from the image library's own writers,
called through ctypes on a built libNXRx64.so: pass its folder with --bin
(an ASan build needs the runtime preloaded: LD_PRELOAD=$(gcc
-print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0). Everything
else is written here. Run it again after a reader's format changes, and
commit what it writes.
"""
import argparse
import ctypes
import os
import shutil
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz")
SEPARATOR = b"\n--qnfuzz-file--\n"


def put(target, name, data):
    folder = os.path.join(ROOT, target, "corpus")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(os.path.join(ROOT, target, "regressions"), exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pixels(width, height):
    return bytes((x * 37 + y * 11 + c * 5) % 256 for y in range(height) for x in range(width) for c in range(3))


def bmp24(width, height):
    stride = (width * 3 + 3) & ~3
    rows = b"".join(bytes((x * 29 + y * 7 + c) % 256 for x in range(width) for c in range(3)).ljust(stride, b"\0")
                    for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows


def image_seeds(bin_folder):
    lib = ctypes.CDLL(os.path.join(bin_folder, "libNXRx64.so"))
    lib.NXR_CreateImageBuffer.restype = ctypes.c_void_p
    lib.NXR_CreateImageBuffer.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    lib.NXR_SetImageData.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
    lib.NXR_DestroyImageBuffer.argtypes = [ctypes.c_void_p]
    for name in ("NXR_WriteWindowsBitmapFile", "NXR_WriteTIFFImageFile"):
        getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.NXR_WriteJPEGImageFile.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_uint]
    assert lib.NXR_Initialize() == 0
    status = ctypes.c_int()
    for width, height in ((4, 4), (7, 5), (17, 9)):  # sides of at least 4
        image = lib.NXR_CreateImageBuffer(width, height, ctypes.byref(status))
        assert image and lib.NXR_SetImageData(image, pixels(width, height), width, height) == 0
        for target, ext, write in (("bmp", "bmp", lambda p: lib.NXR_WriteWindowsBitmapFile(image, p)),
                                   ("tiff", "tif", lambda p: lib.NXR_WriteTIFFImageFile(image, p)),
                                   ("jpeg", "jpg", lambda p: lib.NXR_WriteJPEGImageFile(image, p, 75))):
            folder = os.path.join(ROOT, target, "corpus")
            os.makedirs(folder, exist_ok=True)
            os.makedirs(os.path.join(ROOT, target, "regressions"), exist_ok=True)
            assert write(os.path.join(folder, f"{width}x{height}.{ext}").encode()) == 0
        lib.NXR_DestroyImageBuffer(image)


class Riff:
    def __init__(self):
        self.data = bytearray()

    def chunk(self, code, body):
        self.data += code + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")

    @staticmethod
    def make(code, body):
        r = Riff()
        r.chunk(code, body)
        return bytes(r.data)


def avi(width, height, bits, frames, rec_lists=False):
    stride = (width * bits // 8 + 3) & ~3
    avih = struct.pack("<14I", 40000, 0, 0, 0x10, len(frames), 0, 1, 0, width, height, 0, 0, 0, 0)
    strh = b"vids" + b"DIB " + struct.pack("<10I", 0, 0, 0, 1, 25, 0, len(frames), 0, 0, 0)
    strh += struct.pack("<4H", 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height, 0, 0,
                       256 if bits == 8 else 0, 0)
    if bits == 8:
        strf += b"".join(bytes((g, g, g, 0)) for g in range(256))
    strl = Riff.make(b"LIST", b"strl" + Riff.make(b"strh", strh) + Riff.make(b"strf", strf))
    hdrl = Riff.make(b"LIST", b"hdrl" + Riff.make(b"avih", avih) + strl)
    samples = b""
    for frame in frames:
        sample = Riff.make(b"00db", frame)
        samples += Riff.make(b"LIST", b"rec " + sample) if rec_lists else sample
    movi = Riff.make(b"LIST", b"movi" + samples)
    return Riff.make(b"RIFF", b"AVI " + hdrl + movi)


def scrambled(text):
    return "".join(chr(ord(c) ^ 0x15) for c in text).encode()


def other_seeds():
    f24 = [bytes((i * 7 + n) % 256 for i in range(12 * 3)) for n in range(2)]
    put("avi", "rgb24.avi", avi(4, 3, 24, f24))
    put("avi", "grey8.avi", avi(5, 2, 8, [bytes(range(16)), bytes(range(16, 32))]))
    put("avi", "rec_lists.avi", avi(4, 3, 24, f24, rec_lists=True))

    index = b"2\r\n0\r\nA\r\n1\r\nB\r\n"
    put("ocr_library", "two_characters", index + SEPARATOR + bmp24(5, 7) + SEPARATOR + bmp24(6, 7))
    put("ocr_library", "empty", b"0\r\n")
    put("bmp", "odd_width_by_hand.bmp", bmp24(5, 3))
    shutil.copy(os.path.join(ROOT, "..", "data", "grey_8x8.jpg"), os.path.join(ROOT, "jpeg", "corpus"))

    head = b"/*\r\n * PIXCI(R) format file\r\n"
    body = (b"272,                                                    /* ddch.len       */\r\n"
            b"456,                                                    /* ddch.len       */\r\n")
    put("camera_format", "windows32", head + b" * OS:\t\tWindows 32 bit\r\n */\r\n" + body)
    put("camera_format", "windows64", head + b" * OS:\t\tWindows 64 bit\r\n */\r\n")
    put("camera_format", "lf_only", b"/*\n * OS:\t\tWindows 32 bit\n */\n272,                        "
        b"                            /* ddch.len       */")

    config = b"1\r\nlang.txt\r\n"
    put("language", "plain", config + SEPARATOR + b"\xef\xbb\xbfDatei\r\nBearbeiten\r\n  Ansicht  \r\n")
    records = ["Quarnel ZoZuza", "x", "header"] + ["Fichier", "Edition", "Affichage"]
    put("language", "scrambled", config + SEPARATOR + b"".join(scrambled(r + "\n") for r in records))
    put("language", "missing_language_file", config)

    header = b"Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n"
    put("placement", "desktop", header + b"\r\n\r\n0\r\n0\r\n3840\r\n1080\r\n")
    put("placement", "negative", header + b"\r\n\r\n-1920\r\n-20\r\n1920\r\n1080\r\n")
    put("settings_header", "current", header + b"Setup\r\n1\r\n")
    put("settings_header", "newer", b"Quarnel(r) ZoZuza\r\n\r\nVersion 18.00(r)\r\n")
    put("settings_header", "two_digit_major", b"Quarnel(r) ZoZuza\r\n\r\nVersion 9.5\r\n")

    smci = header + b"Copyright (c) 2025. All rights reserved.\n\n"
    record = b"$pbkdf2-sha256$1000$" + b"00" * 16 + b"$" + b"11" * 32
    put("security", "clear_password_both", b"older one\n" + SEPARATOR + smci + b"1\n  s3cret \n1\n0\n1\n0\n0\n1\n")
    put("security", "hashed_flag_off", SEPARATOR + smci + b"0\n" + record + b"\n0\n0\n0\n0\n0\n0\n")
    put("security", "pre_9965", b"" + SEPARATOR + b"Quarnel(r) ZoZuza\n\nVersion 9.5(r)\nx\n\npw\n1\n")

    def om(version, tail):
        product = b"Quarnel(r) ZoZuza"
        return struct.pack("<i", len(product)) + product + struct.pack("<i", len(version)) + version + tail
    put("operator_mode", "current", om(b"Version 17.06(r) 21/May./2025",
                                       b"%@\x02@\x01@\x00@\x00@\xa9\x80\x01\x01@\x00@\x00@\x22@\x00@\x11@\x01"))
    put("operator_mode", "version_15_2", om(b"Version 15.2(r)", b"(@\x03@\x00@\x00@\x00@\xf3@\x00@\x00@\x7f@\x00@\x1f"))
    put("operator_mode", "bad_separator", om(b"Version 17.06(r)", b"%#\x02"))

    co = b"Version 17.06(r) 21/May./2025\n\n1\n1\n10 20\n0\n0\n2\n0\n5 5\n1\n6 6\n0\n1\n1 2 300 200\n2\n7 7\n0\n0\n0\n"
    put("carryover", "records", co + b"0\n" * 16 + b"1\n1 10 10 400 300\n")
    put("carryover", "old_version", b"Version 5.0(r)\n\n1\n0\n0\n0\n1\n4\n3 3\n0\n")
    put("carryover", "off", b"Version 17.06(r) 21/May./2025\n\n0\n")

    put("program_toolbox_carryover", "current", b"Version 17.06(r) 21/May./2025\n1\n0\n\n1\n/root/Programs/part.prg\n")
    put("program_toolbox_carryover", "old_version", b"Version 10.4(r) 01/Jan./2019\n0\n1\n/root/Programs/start.prg\n")
    put("program_toolbox_carryover", "short", b"Version 17.06(r) 21/May./2025\r\n0\r\n")

    dpc = b"Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\nx\r\n\r\n"
    put("dead_pixel_map", "whole", dpc + b"1\r\n6\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n")
    put("dead_pixel_map", "off", dpc + b"0\r\n2\r\n1\r\n1\r\n")
    put("dead_pixel_map", "truncated", dpc + b"1\r\n5\r\n0\r\n1\r\n")
    put("dead_pixel_map", "huge_count", dpc + b"1\r\n2147483647\r\n1\r\n")

    # qnZozuza.cfg, then (after the separator) qnZoZuza.dxs.
    full = header + b"Copyright (c) 2025. All rights reserved.\r\n\r\n"
    slot = b"640\r\n480\r\n24\r\n333333\r\n" + b"-1\r\n0\r\n" * 16
    put("capture_config", "directshow_two_cameras",
        full + b"DIRECTX_VIDEO_ACQUISITION_DEVICE\r\n2\r\n1\r\n0\r\n0\r\n0\r\n1\r\n2\r\n" + SEPARATOR + full + slot * 9)
    put("capture_config", "headerless_pixci", b"PIXCI_CL1\n4\n")
    put("capture_config", "analog_version_7",
        b"Quarnel(r) ZoZuza\n\nVersion 7.00(r) 21/May./2025\nx\n\nspectrim extra\n1\n0\nPAL\nYC\n")
    put("capture_config", "camera_count_out_of_range", full + b"PIXCI_CL1\r\n12\r\n1\r\n0\r\n")

    # width, height, mode, then samples: 16-bit length (0xFFFF whole frame), seed.
    put("capture_samples", "whole_frames", bytes([3, 1, 0]) + b"\xff\xff\x01" + b"\xff\xff\x02")
    put("capture_samples", "short_then_whole", bytes([5, 2, 2]) + b"\x04\x00\x01" + b"\xff\xff\x03")
    put("capture_samples", "turned_long", bytes([2, 3, 1]) + b"\xff\xff\x01" + b"\x00\x01\x05" + b"\xff\xff\x09")

    # qnZozuza.las as three versions wrote it, and one cut short.
    def las(version, values):
        return b"Quarnel(r) ZoZuza\r\n\r\nVersion " + version + b"(r) 21/May./2025\r\nx\r\n\r\n" + values
    put("laser_calibration", "version_11_60", las(b"11.60", b"1\r\n1\r\n40.5\r\n2.25\r\n"))
    put("laser_calibration", "version_12_00", las(b"12.00", b"1\r\n0\r\n0\r\n1\r\n1\r\n-3.5\r\n60\r\n"))
    put("laser_calibration", "current", las(b"17.06", b"1\n1\n100.000000000000000\n2.000000000000000\n0\n"
                                                       b"1.000000000000000\n0.000000000000000\n1.01\n0.99\n"))
    put("laser_calibration", "cut_at_line_11", las(b"14.00", b"0\r\n1\r\n40.5\r\n2.25\r\n1\r\n"))


def lines(items, end="\r\n"):
    return "".join(item + end for item in items).encode()


def serial_config(version, axes, goto_count, per_axis_limits, user_lists):
    names = ["X", "Y", "Z", "T"][:axes]
    rows = [version, "9600", "2", "8", "0", "$", "#", "I", "\\r\\n", "1", "INIT", "1", "BYE"]
    rows += names + ["JOG $+#", "JOG $-#"]
    rows += ([str(goto_count)] if goto_count else []) + ["MOVE " + " ".join("$=#" for _ in names)] * max(goto_count, 1)
    rows += ["200"]
    limit_rows = max(axes, 1) if per_axis_limits else 1
    for command in ("V$=#", "AC$=#", "DC$=#"):
        rows += [command, "1000"] + ["5", "0.1"] * limit_rows
    rows += ["STOP $", "STOP", "POS $", "$=#", "SET $=#", "STAT $", "READY"]
    if user_lists:
        rows += ["1", "U1", "2", "U2", "U3"]
    return rows


def stage_seeds():
    # Configuration files: the axis count the host passes, then the file.
    put("stage_serial_config", "v13_two_axes", bytes([2]) + lines(serial_config("1.3", 2, 1, True, True)))
    put("stage_serial_config", "v12_three_axes_lf",
        bytes([3]) + lines(serial_config("1.2", 3, 2, False, True), "\n"))
    put("stage_serial_config", "v10_one_axis", bytes([1]) + lines(serial_config("1.0", 1, 0, False, False)))
    put("stage_serial_config", "ends_early", bytes([2]) + lines(serial_config("1.3", 2, 1, True, True)[:20]))

    # Marks (axis, value, number format, axis-name length) and terminator,
    # template, reply, idle pattern, axis names.
    put("stage_serial_templates", "goto_two_axes",
        SEPARATOR.join([b"$#I\x01\\r\\n", b"MOVE $=# $=#", b"MOVE X=78 Y=157\r\n", b"READY", b"X", b"Y"]))
    put("stage_serial_templates", "escaped_reply",
        SEPARATOR.join([b"$#I\x01^J", b"POS # \\r", b"POS -20 \r", b"READY\\r", b"X"]))
    put("stage_serial_templates", "decimals_long_name",
        SEPARATOR.join([b"$#F\x04\\f", b"$SP=#^GO", b"AXISSP=+12.5\n", b"\\n", b"AXIS"]))

    put("stage_orbit_reply", "count", b":A 1234\r")
    put("stage_orbit_reply", "negative_decimal", b":A   -5.5\r\n")
    put("stage_orbit_reply", "error", b":E\r")

    keys = ["MOTOR ENCODER (COUNTS/REVOLUTION): ", "DUAL ENCODER?: ", "DUAL ENCODER RESOLUTION (METERS): ",
            "MAX SAFE SPEED (COUNTS/SEC): ", "MAX ACCELERATION (COUNTS/SEC*2): ", "LIMIT SWITCH OFFSET (COUNTS): ",
            "HOMING SPEED (COUNTS/SEC): ", "AXIS TRAVEL LENGTH (METERS): ", "HOMING STEP OFF DISTANCE (COUNTS): "]
    values = ["4000", "1", "0.0000001", "5000", "100000", "100", "1000", "0.1", "500"]
    keyed_axis = [k + v for k, v in zip(keys, values)]
    bare_axis = [v for k, v in zip(keys, values) if not k.startswith("DUAL")]
    put("stage_gantry_settings", "v12_two_axes",
        bytes([2]) + lines(["FILE VERSION NUMBER: 1.2", "HOME AXIS?: 1", "LIMITSWITCH TYPE: -1"] + keyed_axis * 2))
    put("stage_gantry_settings", "v11_one_axis_lf",
        bytes([1]) + lines(["HOME AXIS?: 0", "LIMITSWITCH TYPE: 1"] + keyed_axis, "\n"))
    put("stage_gantry_settings", "v10_two_axes", bytes([2]) + lines(["1"] + bare_axis * 2))
    put("stage_gantry_settings", "replies", bytes([0]) + b":  -123 45\r\n 7.25e3\r\n?\r\n")

def dxf(entities, header=b""):
    out = b""
    if header:
        out += b"0\nSECTION\n2\nHEADER\n" + header + b"0\nENDSEC\n"
    return out + b"0\nSECTION\n2\nENTITIES\n" + entities + b"0\nENDSEC\n0\nEOF\n"


def entity(name, *groups):
    return b"0\n" + name + b"\n" + b"".join(b"%d\n%s\n" % (code, value) for code, value in groups)


def dxf_seeds():
    put("dxf", "simple.dxf", dxf(
        entity(b"LINE", (8, b"0"), (10, b"0"), (20, b"0"), (11, b"10"), (21, b"5"), (62, b"3"), (6, b"DASHED")) +
        entity(b"CIRCLE", (10, b"5"), (20, b"5"), (40, b"2"), (230, b"-1")) +
        entity(b"ARC", (10, b"1"), (20, b"1"), (40, b"1"), (50, b"350"), (51, b"10")) +
        entity(b"ELLIPSE", (10, b"4"), (20, b"2"), (11, b"2"), (21, b"1"), (40, b"0.5"), (41, b"0"), (42, b"3.1")) +
        entity(b"SOLID", (10, b"0"), (20, b"0"), (11, b"1"), (21, b"0"), (12, b"1"), (22, b"1")),
        b"9\n$INSUNITS\n70\n4\n"))
    put("dxf", "polylines.dxf", dxf(
        entity(b"LWPOLYLINE", (90, b"4"), (70, b"1"), (10, b"0"), (20, b"0"), (42, b"1"), (10, b"10"), (20, b"0"),
               (10, b"10"), (20, b"10"), (42, b"-0.5"), (10, b"0"), (20, b"10"), (230, b"-1")) +
        b"0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n3\n20\n4\n0\nSEQEND\n" +
        entity(b"SPLINE", (71, b"3"), (72, b"8"), (73, b"4"), *[(40, k) for k in (b"0", b"0", b"0", b"0", b"2", b"2",
               b"2", b"2")], (10, b"0"), (20, b"0"), (10, b"1"), (20, b"2"), (10, b"3"), (20, b"2"), (10, b"4"),
               (20, b"0"), (41, b"1"), (41, b"0.5"), (41, b"0.5"), (41, b"1"))))
    put("dxf", "texts.dxf", dxf(
        entity(b"TEXT", (10, b"1"), (20, b"2"), (40, b"2.5"), (1, b"%%c10 H7 \\U+00B1"), (72, b"5"), (11, b"3"),
               (21, b"2")) +
        entity(b"MTEXT", (10, b"4"), (20, b"5"), (40, b"1"), (3, b"\\A1;{\\H2;x}"), (1, b"\\P12 \xc3\xa9"),
               (11, b"0"), (21, b"1"), (71, b"7")) +
        entity(b"TOLERANCE", (1, b"{\\Fgdt;j}%%v0.05%%vA"), (10, b"0"), (20, b"10"), (1001, b"ACAD"),
               (1040, b"2.5"))))
    put("dxf", "cut.dxf", dxf(entity(b"ARC", (10, b"0"), (20, b"0"), (40, b"1")))[:-40])
    put("dxf", "crlf_bom.dxf", b"\xef\xbb\xbf" + dxf(entity(b"LINE", (10, b"0"), (20, b"0"), (11, b"1"),
                                                              (21, b"1"))).replace(b"\n", b"\r\n"))


def device_file_seeds():
    """The root folder's device files: the settings header, then one value a line."""
    header = b"Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n"
    for target in ("dio_file", "mfb_file", "ai_file"):
        put(target, "nothing_configured", header + b"0\r\n")
    put("dio_file", "two_boards", header + b"2\r\n3\r\n")
    put("dio_file", "type_out_of_range", header + b"7\r\n99\r\n")
    put("dio_file", "header_only", header)
    put("dio_file", "lf_no_board", header + b"1\n")
    put("mfb_file", "present", header + b"1\r\n2\r\n")
    put("mfb_file", "bad_board", header + b"1\r\n-4\r\n")
    put("ai_file", "das08_12bit", header + b"1\r\n0\r\n1\r\n12\r\n-10.000\r\n10.000\r\n")
    put("ai_file", "inverted_range", header + b"2\r\n1\r\n0\r\n16\r\n5\r\n-5\r\n")
    put("ai_file", "not_finite", header + b"2\r\n1\r\n0\r\n16\r\nnan\r\n1e40\r\n")


def stage_config_seeds():
    """The stage configuration qnZoZuza.mc as the program writes it, and cut as older versions left it."""
    names = "XYZABCDEFGHIJKLMNOPQ"

    def written(hardware=0, controller=5, count=3, ethernet=0, estop=0, resolution=1.0, ips=None, limits=None,
                rotary=(), autofocus=(), dc=()):
        out = ["%d" % v for v in (hardware, 1, 1, 1, 0, count)]
        for i in range(20):
            res = resolution(i) if callable(resolution) else resolution
            out += ["1", "%.10f" % 1.0, "%.20f" % res, "1", "%.10f" % 1.0, names[i], "%.20f" % 10.0]
        out += ["%d" % (i in autofocus) for i in range(20)] + ["%d" % controller] + ["0"] * 20 + ["0"]
        for i in range(20):
            out += ["%d" % (i in dc), "0", "1"]
        out += ["0", "1"] * 20 + ["%d" % i for i in range(20)] + ["%d" % (i in rotary) for i in range(20)]
        out += ["0", "%d" % estop, "0", "%d" % ethernet]
        out += [(ips or {}).get(i, "0.0.0.0") for i in range(20)] + ["0"] * 20
        for i in range(20):
            on, value = (limits or {}).get(i, (0, 5.0))
            out += ["%d" % on, "%.10f" % value]
        return out + ["-1", "0", "1"]

    def text(lines, count=None):
        return "".join(line + "\n" for line in lines[:count]).encode()

    put("stage_config", "defaults_no_hardware", text(written()))
    put("stage_config", "none_two_axes",
        text(written(hardware=1, controller=4, count=2, resolution=lambda i: 1e-6 if i < 2 else 1.0)))
    amp = written(hardware=1, count=4, ethernet=1, estop=1, resolution=lambda i: 5e-7 if i < 4 else 1.0,
                  ips={i: "192.168.1.%d" % (10 + i) for i in range(4)}, limits={i: (1, 2.5) for i in range(4)},
                  rotary=(3,), autofocus=(2,), dc=(3,))
    put("stage_config", "amp_ethernet_four_axes", text(amp))
    block3 = 6 + 140
    put("stage_config", "blocks_1_and_2_only", text(amp, block3))
    put("stage_config", "ends_after_block_3", text(amp, block3 + 20))
    put("stage_config", "ends_inside_block_14", text(amp, len(amp) - 3 - 40 + 5))


def stepper_reply_seeds():
    """Replies of the stepper controller: status, counter, short, empty, refused and beyond int."""
    put("stepper_reply", "status_stopped", b"X^0")
    put("stepper_reply", "counter", b"XZ-1536")
    put("stepper_reply", "short", b"Y^")
    put("stepper_reply", "empty", b"")
    put("stepper_reply", "refused", b"X?\n")
    put("stepper_reply", "counter_beyond_int", b"XZ99999999999999")


def remote_seeds():
    """Remote program communication: its settings file and a peer's bytes."""
    header = b"Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n"
    put("remote_settings", "disabled", header + b"0\r\n")
    put("remote_settings", "tcp_every_line", header + lines(
        ["1", "1", "2", "9600,n,8,1", "44965", "127.0.0.1", "1", "1", "5", "QNOL_OK", "QNOL_ERROR", "QNOL_STATUS",
         "QNOL_END", "QNOL_RESULT", "QNOL_VALUE", "QNOL_HEARTBEAT"]))
    put("remote_settings", "serial_lf", header.replace(b"\r\n", b"\n") + b"1\n0\n3\n19200,e,7,2\n")
    put("remote_settings", "bad_address", header + b"1\r\n1\r\n1\r\n9600,n,8,1\r\n80\r\n256.1.1.1\r\n")
    put("remote_settings", "blank_keyword", header + lines(["0"] * 9 + ["", "A B"]))
    put("remote_lines", "session", b"\x05status\r\nLOAD part.prg\r\nrun\nPAUSE\rPAUSE\r\nSTOP\n"
        b"RESULT 1\nRESULT 0\nSETNUM 3 2.5\nGETNUM 3\nSETSTR 2 a  b\nGETSTR 2\nSETNUM 21 1\nFOO\n")
    put("remote_lines", "too_long", b"\x20" + b"X" * 1500 + b"\r\nSTATUS\r\n")
    put("remote_lines", "numbers", b"\x01SETNUM 1 1e39\nSETNUM 1 nan\nSETNUM 1.5 2\nGETNUM -3\nRESULT 99999999999\n")


def operator_text_seeds():
    """A step's command line from a program file, and an operator's typed answer."""
    put("step_texts", "plain_command", b"touch /tmp/out.txt")
    put("step_texts", "quoted_groups", b'prog "two words" x"y z"w ""')
    put("step_texts", "shell_marks", b"a $(rm -rf x) `b` | c ; d && e")
    put("step_texts", "unclosed_quote", b'"open   ended')
    put("step_texts", "blanks_only", b" \t \r\n ")
    put("step_texts", "long_answer", b"\x0f" + b"z" * 70)


def squareness_seeds():
    """The squareness file: a factor after the first blank, none, cut lines and a number beyond float."""
    put("squareness_file", "factor", b"factor 0.0002\r\n")
    put("squareness_file", "no_blank", b"0.0002\r\n")
    put("squareness_file", "negative_lf", b"XY squareness  -1.5e-4 measured\nsecond line\n")
    put("squareness_file", "empty", b"")
    put("squareness_file", "blank_after_cut", b"f" * 260 + b" 0.1\r\n")
    put("squareness_file", "beyond_float", b"factor 1e300\r\n")


def stage_correction_seeds():
    """The stage-correction files: axis directions, ZXY angles, linear and non-linear corrections.

    The correction files take the axis count from the first byte (1 + byte % 20)."""
    put("axis_directions", "x_reversed", b"0\r\n1\r\n")
    put("axis_directions", "one_line", b" 1 \n")
    put("axis_directions", "words", b"minus\n+1\n99999999999999999999\n")
    put("zxy_angles", "both", b"0.0002\n-0.0001\n")
    put("zxy_angles", "one_line", b"0.5\n")
    put("zxy_angles", "not_numbers", b"1e39\nnan\n")
    put("zxy_angles", "long_line", b"0." + b"1" * 3000 + b"\n0.2\n")
    product = b"Quarnel(r) ZoZuza\r\n"
    put("linear_correction", "simple_two_axes", b"\x01" + b"1.0002 first\r\n0.9998\r\n")
    put("linear_correction", "simple_short", b"\x02" + b"1.0002\n")
    put("linear_correction", "versioned_three_axes",
        b"\x02" + product + b"LEC File\r\n11.62\r\n2 0.999 1.001\r\n1 1.0005\r\n0\r\n")
    put("linear_correction", "versioned_too_old", b"\x01" + product + b"LEC File\n11.615\n0\n0\n")
    put("linear_correction", "versioned_bad_type", b"\x01" + product + b"LEC File\n12\n0\n7 1 1\n")
    put("linear_correction", "huge_scale", b"\x00" + b"1e300\n")
    put("nonlinear_correction", "off", b"\x02" + b"0\n")
    put("nonlinear_correction", "x_one_segment", b"\x02" + b"1\n1\n2\n0 0\n0.1 0.1001\n0\n0\n")
    put("nonlinear_correction", "two_axes_tables",
        b"\x01" + b"1\r\n1\r\n3\r\n-0.1 -0.1\r\n0 0.0001\r\n0.2 0.2\r\n1\r\n2\r\n0 0\r\n1 1.01\r\n")
    put("nonlinear_correction", "count_101", b"\x00" + b"1\n1\n101\n")
    put("nonlinear_correction", "equal_nominals", b"\x00" + b"1\n1\n2\n0 0\n0 0.1\n")
    put("nonlinear_correction", "lopsided_step", b"\x00" + b"1\n1\n2\n0 0\n3e38 1e-9\n")


def stage_map_seeds():
    grid = b"".join(b"%d %d %.4f %.4f\n" % (x, y, x + 0.001 * (x % 7), y - 0.002 * ((x + 2 * y) % 9))
                    for y in (0, 10, 20) for x in (0, 10, 20))
    put("stage_map_2d", "grid_1149_mm", b"1\n11.49\n0.001\n0\n0\n9\n" + grid)
    put("stage_map_2d", "grid_1706_multipliers", b"1\r\n17.06\r\n0.001\r\n2\r\n-1\r\n1.5\r\n-2\r\n9\r\n" + grid)
    put("stage_map_2d", "off", b"0\n17.06\n")
    put("stage_map_2d", "too_few", b"1\n11.49\n0.001\n0\n0\n4\n")
    put("stage_map_2d", "too_many", b"1\n11.49\n0.001\n0\n0\n10001\n")
    put("stage_map_2d", "no_count_1706", b"1\n17.06\n0.001\n1\n1\n0\n0\n")
    put("stage_map_2d", "three_numbers", b"1\n11.49\n1\n0\n0\n5\n0 0 0 0\n1 0 1\n0 1 0 1\n1 1 1 1\n2 2 2 2\n")
    put("stage_map_2d", "same_node_twice", b"1\n11.49\n1\n0\n0\n5\n0 0 0 0\n1 0 1 0\n0 1 0 1\n1 1 1 1\n1 1 1 1\n")
    put("stage_map_2d", "huge_values", b"1\n11.49\n1\n0\n0\n5\n0 0 0 0\n3e38 0 0 0\n0 1 0 1\n1 1 1 1\n2 2 -3e38 2\n")


def coordinate_data_seeds():
    # The first byte: bit 0 header, bit 1 metres, the rest the axis count - 1.
    def seed(name, header, metres, axes, text):
        put("coordinate_data_file", name, bytes([header | (metres << 1) | ((axes - 1) << 2)]) + text)

    three = b"0.01 0.02 0\n0.03 0.04 0\n0.05 0.06 0\n"
    seed("three_points_units", 0, 0, 3, three)
    seed("three_points_metres", 0, 1, 3, three)
    seed("header_units", 1, 0, 2, b"3\r\n1 2\r\n3   4 99\r\n5 6\r\n")
    seed("header_metres_short", 1, 1, 2, b"4\n1e-3 2E-3\n3.5 -4\n")
    seed("header_zero", 1, 0, 3, b"0\n1 2 3\n")
    seed("header_too_many", 1, 1, 1, b"1000001\n1\n")
    seed("third_line_short", 0, 0, 3, b"1 2 3\n4 5 6\n7 8\n9 10 11\n")
    seed("tab_and_nan", 0, 1, 2, b"1\t2 3\n1 nan\ninf 1\n")
    seed("twenty_axes", 0, 0, 20, b" ".join(b"%d" % i for i in range(22)) + b"\n")


def datums_file_seeds():
    def datum(values, end=b"\r\n"):
        v = [0.0] * 46
        for i, x in values.items():
            v[i] = x
        return b"".join(b"%.10f " % x for x in v) + end

    zero = b"0.0000000000 "
    put("datums_file", "example_one_datum", b"1\r\n" + datum({2: 640.5, 3: 480.0, 24: 0.0125, 25: 0.003}))
    put("datums_file", "three_datums_lf",
        b"3\n" + datum({2: 1.5}, b"\n") + datum({2: 2.5, 44: 0.1, 45: 0.2}, b"\n") + datum({3: -7.25}, b"\n"))
    put("datums_file", "count_two_five_lines", b"2\r\n" + b"".join(datum({2: float(k)}) for k in range(5)))
    put("datums_file", "count_zero", b"0\r\n")
    put("datums_file", "empty", b"")
    put("datums_file", "count_exceeds_lines", b"4\r\n" + datum({2: 1.0}))
    put("datums_file", "short_line", b"1\r\n" + zero * 45 + b"\r\n")
    put("datums_file", "long_tail", b"1 datums follow\n" + datum({}, b"") + b"9 " * 3000 + b"\n")
    put("datums_file", "nan_and_infinities", b"1\r\nnan inf -inf 1e300 -1e-50 " + zero * 41 + b"\r\n")
    put("datums_file", "huge_count", b"9223372036854775807\r\n" + datum({}))
    put("datums_file", "largest_floats", b"1\r\n" + datum({0: 3.4028234663852886e38, 1: -3.4028234663852886e38, 2: 1e-11}))
    put("datums_file", "word_in_line", b"1\r\n" + zero * 10 + b"abc " + zero * 40 + b"\r\n")


def five_axis_seeds():
    """The five-axis correction file: off, whole tables, each order fault, too many points, a NaN, a short line."""
    put("five_axis_correction", "off", b"0\n")
    put("five_axis_correction", "two_curves",
        b"1\n0.0\n0.001\n1.0\n1.0\n2\n3\n0\n-90 0.01 0.02\n0 0.03 -0.01\n90 0.05 0\n"
        b"25.4\n-90 0 0\n0 0.1 0.1\n90 -0.2 0.3\n")
    put("five_axis_correction", "crlf_one_curve",
        b"1\r\n7.5\r\n1\r\n2\r\n0.5\r\n1\r\n2\r\n 10 \r\n-180 1e-3 2e-3\r\n180 3 4\r\n")
    put("five_axis_correction", "z_not_increasing", b"1\n0\n1\n1\n1\n2\n2\n5\n0 0 0\n1 0 0\n5\n0 0 0\n1 0 0\n")
    put("five_axis_correction", "a_not_increasing", b"1\n0\n1\n1\n1\n2\n2\n0\n0 0 0\n0 1 1\n")
    put("five_axis_correction", "too_many_points", b"1\n0\n1\n1\n1\n1001\n1000\n")
    put("five_axis_correction", "not_finite", b"1\n0\n1\n1\n1\n1\n2\nnan\n0 0 0\n1 0 0\n")
    put("five_axis_correction", "short_point_line", b"1\n0\n1\n1\n1\n1\n2\n0\n0 0\n")


def eba_seeds():
    """The ".EBA" file for a drawing of two LINEs: each binary version, the cross-section block, cut and
    refused files (eba_file); the text layout of versions 13.70 and 16.90 with its block (eba_text_file)."""
    import sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import eba_fixtures as eba

    two = {"line": 2}
    chosen = [eba.record(selected=1, selectionOrder=0, positiveTolerance=0.05, decimation=2.0), eba.record()]
    put("eba_file", "v1706_selected", eba.binary(two, {"line": chosen}, selected=1, label=b"Bore", name=b"/tmp/p.txt"))
    put("eba_file", "v1660_nine_counts",
        eba.binary(two, {}, version="Version 16.60(r) 02/Feb./2016", with_pointlist=False))
    put("eba_file", "v0950_eight_counts",
        eba.binary(two, {}, version="Version 9.50 01/Mar./2004", with_pointlist=False, with_solid=False))
    put("eba_file", "v1707_newer", eba.binary(two, {}, version="Version 17.07(r) 01/Jun./2025"))
    sections = {"line": {0: [[1.0, 0.0, 90.0, 1, 1.0, 0.1, 0.0, 0.1, 0.1, 1, 1.0, -0.2, 0.0, -0.2, 0.2]] * 2,
                         1: [[5.0, 5.0, 270.0, 1, 5.0, 4.7, 0.0, -0.3, 0.3, 0, 5.0, 5.1, 0.0, 0.1, 0.1]]}}
    block = eba.binary(two, {"line": chosen}, selected=1, sections=sections)
    put("eba_file", "cross_section_block", block)
    put("eba_file", "block_cut", block[:480])
    put("eba_file", "line_count_three", eba.binary({"line": 3}, {}))
    put("eba_file", "short", b"Binar")
    put("eba_file", "text_v1370", eba.text_1370(two, {"line": chosen}))
    put("eba_text_file", "v1370", eba.text_1370(two, {"line": chosen}))

    # Version 16.90: every line the text layout has, the flag 1 and its block.
    lines = ["Quarnel(r) ZoZuza", "CAD Entity-Based Auto Pass/Fail Data", "", "Version 16.90(r) 01/Jan./2017", "",
             "", "2", "2", "0", "0", "0", "0", "0", "0", "0", "0"]
    for r in chosen:
        lines += [str(r[f]) if code == "i" else "%.6f" % r[f] for f, code, _ in eba.RECORD]
    lines += ["0.03", "0.03", "3.0", "0", "0", "0.03", "0.03", "0.03", "0.03", "0", "1", "0", "0", "1", "1",
              "0.25", "0.25", "1", "0", "0", "0", "1", "2", "3", "4", "1", "1", "0"]
    lines += ["1.0", "0.0", "90.0", "1", "1.0", "0.1", "0.0", "0.1", "0.1", "1", "1.0", "-0.2", "0.0", "-0.2", "0.2"]
    lines += ["1", "  /tmp/edge points.txt  ", "1", "1", "0.05", "1", "1", "  Thread  ", "0", "1", "1", "3", "1",
              "1 4 3", "0", "2.0"]
    put("eba_text_file", "v1690_block", ("\r\n".join(lines) + "\r\n").encode())
    put("eba_text_file", "v1690_cut_in_block", ("\n".join(lines[:80]) + "\n").encode())
    put("eba_text_file", "wrong_title", b"Q\nSomething else\n\nVersion 13.70\n\n\n")
    put("eba_text_file", "huge_block_count", ("\n".join(lines[:70] + ["1", "2147483647"]) + "\n").encode())


def apf_file_seeds():
    """A drawing's ".APF" file in each version's layout, and the refusals."""
    def apf(version, count, section_lines, tail, end="\n"):
        head = ["Quarnel(r) ZoZuza", "CAD Auto Pass/Fail Data", "", "Version %s(r) 21/May./2025" % version,
                "Copyright (c) 2025. All rights reserved.", "", str(count)]
        return end.join(head + section_lines + tail).encode() + end.encode()
    defaults14 = ["1", "1", "0", "1", "1", "0", "1", "0", "1", "2"]
    put("apf_file", "v7_six_fields", apf("7.00", 1, ["1.0 2.0 0.05 0.05 0 0"], []))
    put("apf_file", "v9_nine_fields", apf("9.00", 2, ["1.5 2.5 0.05 0.04 0 1 1 1 7", "3 4 0.01 0.02 45 0 0 0 1"],
                                          ["0.06", "0.07"]))
    put("apf_file", "v13_reversed_band", apf("13.00", 1, ["0 0 -0.05 0.03 90 0 1 0 1 1 0 1 0 1"],
                                             ["0.03", "0.03"], "\r\n"))
    put("apf_file", "v15_defaults", apf("15.00", 1, ["0 0 0.1 0.1 0 0 1 0 1 1 0 1 0 1"],
                                        ["0.03", "0.03"] + defaults14))
    put("apf_file", "v16_buffers", apf("16.00", 1, ["0 0 0.1 0.1 0 1 1 0 1 1 1 2 1 3 0 1"],
                                       ["0.03", "0.03"] + defaults14 + ["1", "3"]))
    put("apf_file", "v16_6_absolute", apf("16.60", 1, ["0 0 0.1 -0.1 0 0 1 0 1 1 0 1 0 0 1 5 1"],
                                          ["0.03", "0.03"] + defaults14 + ["0", "0", "1"]))
    put("apf_file", "v17_06_written", apf("17.06", 2, ["1.25000  -3.50000  0.05000  -0.02000  135.50000  0 0 0 0 0 "
                                                       "0 0 0 0 0 0 0 ",
                                                       "0.00000  0.00000  0.00000  0.00000  0.00000  1 1 1 3 1 1 4 1 "
                                                       "5 1 6 1 "],
                                          ["0.12500", "0.03000"] + defaults14 + ["0", "2", "1", "1"], "\r\n"))
    put("apf_file", "count_zero", apf("17.06", 0, [], ["0.03", "0.03"] + defaults14 + ["0", "0", "0", "0"]))
    put("apf_file", "newer_version", apf("17.07", 0, [], []))
    put("apf_file", "bad_header", b"Quarnel(r) ZoZuza\nCAD Auto Pass/Fail Dat\n")
    put("apf_file", "negative_count", apf("17.06", -1, [], []))
    put("apf_file", "count_beyond_lines", apf("17.06", 100000000, [], []))
    put("apf_file", "bad_side_code", apf("17.06", 1, ["0 0 0.1 0.1 0 2 1 0 1 1 0 1 0 0 0 1 0"], []))


def overlay_toolbox_seeds():
    """DXFOverlayToolbox.sav as the program writes it, older versions, cuts; correspondence files with a key."""
    def f(x):
        return b"%.10f\r\n" % x

    def record(k, gates):
        out = b"Part %d\r\nC:\\Drawings\\Part %d.dxf\r\n" % (k, k) + f(0.001 * k) + f(-0.5) + f(12.5)
        if gates > 8.155:
            out += f(0.25) + f(0.5) + f(1.0)
        if gates > 10.255:
            out += (f(0) + f(0) + f(0.01) + f(0.02) + b"0\r\n") * 3
        if gates > 7.005:
            out += b"%d\r\n" % (k % 2)
        if gates > 7.335:
            out += f(1.5) + f(2.5)
        if gates > 8.095:
            out += b"2\r\n" + f(3.0) + f(4.0)
        if gates > 7.445:
            out += b"1\r\n" + f(10.0) + f(20.0) + f(30.0)
        if gates > 7.635:
            out += b"1\r\nC:\\Docs\\sheet.pdf\r\n5\r\n6\r\n800\r\n600\r\n"
        return out

    def sav(version, gates, records, header=True):
        out = b"\xef\xbb\xbf" if header else b""
        if header:
            out += b"Quarnel(r) ZoZuza\r\nVersion " + version + b"(r) 21/May./2025\r\n"
        out += b"".join(record(k, gates) for k in range(1, records + 1)) + b"40\r\n"
        if gates > 6.595:
            out += f(0.1) + f(0.2) + f(30) + f(0.3) + f(0.4) + f(60)
        if gates > 15.465:
            out += b"3\r\n"
        if gates > 15.575:
            out += b"20\r\n"
        return out

    whole = sav(b"17.06", 17.06, 40)
    put("overlay_toolbox_sav", "written", whole)
    put("overlay_toolbox_sav", "version_8", sav(b"8.00", 8.0, 20))
    put("overlay_toolbox_sav", "version_15_5", sav(b"15.50", 15.5, 20))
    put("overlay_toolbox_sav", "version_6", sav(b"6.00", 6.0, 20))
    put("overlay_toolbox_sav", "no_header", sav(b"", 0.0, 20, header=False))
    put("overlay_toolbox_sav", "cut_after_record_12", whole[:len(sav(b"17.06", 17.06, 12)) - 4])
    put("overlay_toolbox_sav", "displayed_30", whole.replace(b"\r\n40\r\n", b"\r\n30\r\n"))
    put("overlay_toolbox_sav", "long_name", whole.replace(b"Part 1\r\n", b"N" * 300 + b"\r\n", 1))
    put("correspondence_file", "drawing_only",
        b" abc123 \nABC123,C:\\d\\part.dxf,NONE,0,0,800,600,NONE,NONE,NONE\r\n")
    put("correspondence_file", "every_field",
        b"KEY\n,,KEY ,part.dxf, doc.pdf ,10,20,300,400,tools.mtb,S#07\"Batch 17\",N#12\"0.25\",extra\n")
    put("correspondence_file", "blank_line_hides", b"LATE\nFIRST,a.dxf\n\nLATE,b.dxf\n")
    put("correspondence_file", "empty_field", b"KEY\nKEY,,part.dxf\n")
    put("correspondence_file", "long_line", b"K\nX," + b"y" * 5000 + b"\nK,k.dxf,S#7\"x\",1,2\n")


# The release from which each line of a Measurement Toolbox block is in
# the file: (last line of a run, release).
MTB_FROM = [(3, 0), (4, 8.17), (9, 0), (16, 7.41), (18, 7.68), (20, 7.70), (22, 7.97), (23, 8.75), (24, 8.82),
            (27, 9.57), (28, 10.22), (30, 10.28), (40, 10.77), (42, 11.28), (43, 11.30), (46, 11.74), (47, 12.98),
            (50, 13.01), (55, 13.19), (60, 13.25), (64, 14.09), (67, 14.73), (68, 15.65), (71, 14.73), (75, 14.76),
            (84, 15.43), (88, 15.68), (94, 15.74), (95, 15.84), (97, 15.90), (152, 16.08), (153, 16.36)]
MTB_LISTS = {38: 37, 40: 39, 50: 49, 58: 57, 86: 85, 88: 87, 91: 90, 94: 93}


def mtb_from(line):
    return next(release for last, release in MTB_FROM if line <= last)


def mtb_block(k):
    """Block k (1-20): three tools with captions, lists and label parts."""
    used = k <= 3
    counts = {37: 3, 39: 2, 49: 1, 57: 2, 85: 2, 87: 2, 90: 2, 93: 4}
    out = []
    for line in range(1, 154):
        if line == 1:
            out.append(b"Tool %d" % k if used else b"")
        elif line in MTB_LISTS:
            n = counts[MTB_LISTS[line]] if used else 0
            out.append(b"".join(b" %d" % (line + i) for i in range(n)))
        elif line in counts:
            out.append(b"%d" % (counts[line] if used else 0))
        elif line in (5, 6, 17, 18, 28, 51, 70, 71):
            out.append(b"%.30f" % (0.001 * k * (line % 7)))
        elif line in (23, 26, 27, 29, 30, 41, 42):
            out.append(b"%10f" % (line * 1.5))
        elif line == 97:
            out.append(b"%f" % 2.5)
        elif line == 98 or (99 <= line <= 140 and (line - 99) % 7 in (2, 3, 4)):
            out.append(b"%.20f" % (0.0001 * line))
        elif line in (45, 46):
            out.append(b"1.5 mm" if used else b"")
        elif line == 78:
            out.append(b"L%d" % k if used else b"")
        elif line == 84:
            out.append(b"1 4 0 0 " if used else b"0 0 0 0 ")
        elif line in (59, 60):
            out.append(b"0")
        elif line in (74, 75):
            out.append(b"1")
        elif 76 <= line <= 83:
            out.append(b"1" if used and line != 79 else b"0")
        else:
            out.append(b"%d" % ((line + k) % 5))
    return out


def measurement_toolbox_seeds():
    blocks = [mtb_block(k) for k in range(1, 21)]
    trailer = [b"20", b"1", b"7"]

    def text(version=b"17.06", end=b"\n", product=b"Quarnel(r) ZoZuza"):
        v = float(version)
        body = [line for block in blocks for i, line in enumerate(block) if mtb_from(i + 1) < v + 0.001]
        tail = trailer if v >= 15.43 else trailer[:1]
        return b"".join(l + end for l in [product, b"Version " + version + b"(r) 21/May./2025"] + body + tail)

    whole = text()
    split = whole.split(b"\n")
    put("measurement_toolbox_file", "whole", whole)
    for version in (b"7.30", b"8.00", b"11.50", b"15.00", b"15.70"):
        put("measurement_toolbox_file", "version_" + version.decode().replace(".", "_"), text(version))
    put("measurement_toolbox_file", "crlf", text(end=b"\r\n"))
    put("measurement_toolbox_file", "cut_in_label_parts", b"\n".join(split[:2 + 153 + 77]) + b"\n")
    put("measurement_toolbox_file", "cut_in_block_3", b"\n".join(split[:2 + 2 * 153 + 39]) + b"\n")
    count15 = list(split)
    count15[2 + 20 * 153] = b"15"
    put("measurement_toolbox_file", "count_15", b"\n".join(count15))
    big = list(split)
    big[2 + 36] = b"600"
    big[2 + 37] = b"".join(b" %d" % i for i in range(1, 601))
    put("measurement_toolbox_file", "count_600", b"\n".join(big))
    long_caption = list(split)
    long_caption[2] = b"c" * 300
    put("measurement_toolbox_file", "long_caption", b"\n".join(long_caption))
    put("measurement_toolbox_file", "other_product", text(product=b"Another(r) Program"))
    put("measurement_toolbox_file", "empty", b"")


def presetter_seeds():
    bom = b"\xef\xbb\xbf"

    def blines(items, end=b"\r\n"):
        return b"".join(item + end for item in items)

    def header(version):
        return bom + blines([b"Quarnel(r) ZoZuza", b"", b"Version " + version + b"(r) 21/May./2025",
                            b"Copyright (c) 2025. All rights reserved.", b""])

    options = [b"Auto-generate new toolset name:  1", b"TS", b"New toolset date can be edited:  0",
               b"New toolset time can be edited:  0", b"New toolset operator can be edited:  0"]
    snap = [b"Check toolset - Get Tool Shape Snap Radius (in pixels):  25", b"Check toolset - Draw Search Range:  0"]
    material = [b"Check toolset - Show Material:  1", b"Check toolset - Show Material Drawing Mode:  0",
                b"Check toolset - Show Material Drawing Color (r,g,b):  211 117 6"]
    put("presetter_settings", "v17_06", header(b"17.06") + blines(options + snap + material))
    put("presetter_settings", "v16_70", header(b"16.70") + blines(options + snap))
    put("presetter_settings", "v16_66", header(b"16.66") + blines(options))
    put("presetter_settings", "lf_only", header(b"17.06").replace(b"\r\n", b"\n") + blines(options + snap + material, b"\n"))
    put("presetter_settings", "newer", header(b"17.07") + blines(options))
    put("presetter_settings", "cut", header(b"17.06") + blines(options + snap)[:-3])

    def machine(k, z=b"0.0000000000", info=b""):
        return [b"Machine # %d" % k, b"Breton", b"Siemens", b"Machine Manager - Z-Offset:  " + z, info]

    def machines(count, records):
        return blines([b"Machine Manager - Number of Machines:  %d" % count] + records)

    put("presetter_machines", "default", header(b"17.06") + machines(1, machine(1)))
    put("presetter_machines", "two", header(b"17.06") + machines(2, machine(1, b"0.0125000002", b"left bay") +
                                                                 machine(2, b"-0.2500000000")))
    put("presetter_machines", "count_0", header(b"17.06") + machines(0, []))
    put("presetter_machines", "cut_after_z", header(b"17.06") + machines(3, machine(1) + machine(2)[:4]))
    put("presetter_machines", "count_60", header(b"17.06") + machines(60, sum((machine(k) for k in range(1, 61)), [])))
    put("presetter_machines", "newer", header(b"17.07") + machines(1, machine(1)))
    put("presetter_machines", "long_name", header(b"17.06") +
        machines(1, [b"n" * 78 + "\u00e9".encode() + b"tail"] + machine(1)[1:]))


def settings_toolbox_seeds():
    def button(k, used, name=b"", motion=0, props=0):
        out = [b"Button: %d" % k, b"Holds a set-up: %d" % used, b"Name: " + name,
               b"Light intensities: " + b" ".join([b"0.5", b"0", b"0.25"] + [b"0"] * 9),
               b"Camera send string: \\x02S", b"Camera command on: %d" % used, b"Camera command: GAIN 4",
               b"Camera hex codes: 1", b"Camera format file: " + (b"/formats/cam.fmt" if used else b""),
               b"Capture properties: %d" % props + b"".join(b" %d" % (i % 3 - 1) for i in range(32)),
               b"Zoom and focus: %d 35.5 12.25" % used,
               b"Calibration: 1.27e-05 1.27e-05" if used else b"Calibration: 1 1",
               b"Units: %d 0" % (3 if used else 0), b"Magnification: %d 2" % used, b"Motion settings: %d" % motion]
        out += [b"Axis %d: %s 250 250 0" % (a, b"3" if not motion else b"0.5") for a in range(1, 21)]
        return out

    def text(buttons, version=b"17.06", end=b"\n", product=b"Quarnel(r) ZoZuza", tail=(b"End",)):
        head = [product, b"Version " + version + b"(r) 21/May./2025", b"Settings Toolbox",
                b"Display button numbers: 1", b"Start-up button: 3"]
        body = [line for k in range(1, 21) for line in buttons.get(k, button(k, 0))]
        return b"".join(l + end for l in head + body + list(tail))

    two = {3: button(3, 1, b"Fine", motion=1, props=1), 20: button(20, 1, b"Last one")}
    whole = text(two)
    put("settings_toolbox_file", "whole", whole)
    put("settings_toolbox_file", "empty_buttons", text({}))
    put("settings_toolbox_file", "crlf", text(two, end=b"\r\n"))
    put("settings_toolbox_file", "newer", text(two, version=b"17.07"))
    put("settings_toolbox_file", "other_product", text(two, product=b"Another(r) Program"))
    put("settings_toolbox_file", "cut_in_button_3", b"\n".join(whole.split(b"\n")[:5 + 2 * 35 + 12]) + b"\n")
    put("settings_toolbox_file", "no_end", text(two, tail=()))
    put("settings_toolbox_file", "after_end", text(two, tail=(b"End", b"", b"more")))
    bad = dict(two)
    bad[3] = [l if not l.startswith(b"Light") else b"Light intensities: 1.5" + b" 0" * 11 for l in two[3]]
    put("settings_toolbox_file", "intensity_above_1", text(bad))
    bad = dict(two)
    bad[3] = [l if not l.startswith(b"Calibration") else b"Calibration: nan 1e999" for l in two[3]]
    put("settings_toolbox_file", "not_numbers", text(bad))
    bad = dict(two)
    bad[3] = [l if not l.startswith(b"Name") else b"Name: " + b"n" * 40 for l in two[3]]
    put("settings_toolbox_file", "long_name", text(bad))
    bad = dict(two)
    bad[3] = [l if not l.startswith(b"Camera format") else b"Camera format file: " + b"p" * 3000 for l in two[3]]
    put("settings_toolbox_file", "long_line", text(bad))
    put("settings_toolbox_file", "empty", b"")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", help="folder holding libNXRx64.so (for the image seeds)")
    args = parser.parse_args()
    other_seeds()
    stage_seeds()
    device_file_seeds()
    stage_config_seeds()
    stepper_reply_seeds()
    stage_correction_seeds()
    remote_seeds()
    operator_text_seeds()
    squareness_seeds()
    stage_map_seeds()
    coordinate_data_seeds()
    datums_file_seeds()
    five_axis_seeds()
    eba_seeds()
    apf_file_seeds()
    overlay_toolbox_seeds()
    measurement_toolbox_seeds()
    dxf_seeds()
    presetter_seeds()
    settings_toolbox_seeds()
    if args.bin:
        image_seeds(args.bin)


if __name__ == "__main__":
    main()
