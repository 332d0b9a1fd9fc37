"""The main dialog's layout as the build compiled it: its size and each control's rectangle in
dialog units, read from the compiled resources, so that the tests follow the template instead
of writing it out again."""

import os
import re
import struct

RT_DIALOG = 5
DS_SETFONT = 0x40
RESOURCE_HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "ui", "resource.h")


def _name_or_id(data, offset):
    """A resource name or id, and the offset after it: 0xFFFF then an id, or a UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def _align(offset):
    return (offset + 3) & ~3


def _resources(data):
    """(type, name, bytes) of each entry of a .res file."""
    offset = 0
    while offset < len(data):
        size, header_size = struct.unpack_from("<II", data, offset)
        kind, after = _name_or_id(data, offset + 8)
        name, _ = _name_or_id(data, after)
        start = offset + header_size
        yield kind, name, data[start:start + size]
        offset = _align(start + size)


def _controls(template):
    """Size and {id: (x, y, width, height)} of a DIALOG (not DIALOGEX) template."""
    style, _, count, _, _, width, height = struct.unpack_from("<IIHhhhh", template, 0)
    offset = 18
    for _ in range(2):  # menu, class
        _, offset = _name_or_id(template, offset)
    _, offset = _name_or_id(template, offset)  # caption
    if style & DS_SETFONT:
        _, offset = _name_or_id(template, offset + 2)
    controls = {}
    for _ in range(count):
        offset = _align(offset)
        x, y, cx, cy, control_id = struct.unpack_from("<hhhhH", template, offset + 8)
        controls[control_id] = (x, y, cx, cy)
        offset += 18
        for _ in range(2):  # class, text
            _, offset = _name_or_id(template, offset)
        (extra,) = struct.unpack_from("<H", template, offset)
        offset += 2 + extra
    return (width, height), controls


def _ids():
    with open(RESOURCE_HEADER, encoding="ascii") as header:
        return {name: int(value) for name, value in
                re.findall(r"^#define\s+(\w+)\s+(\d+)", header.read(), re.MULTILINE)}


def main_dialog():
    """(size, {control name: rectangle}) of the template IDD_MAIN_DIALOG."""
    ids = _ids()
    with open(os.environ["MORVANE_RESOURCES"], "rb") as res:
        data = res.read()
    template = next(body for kind, name, body in _resources(data)
                    if kind == RT_DIALOG and name == ids["IDD_MAIN_DIALOG"])
    size, controls = _controls(template)
    return size, {name: controls[number] for name, number in ids.items() if number in controls}
