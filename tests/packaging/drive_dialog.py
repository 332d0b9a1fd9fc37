"""Works the program's dialog over VNC as a user would: waits for it to show,
clicks "Read AI" and sees the value box fill, then clicks "Read AI All", whose
lines the calling script finds on the program's standard output.

usage: drive_dialog.py PORT"""

import operator
import sys
import time

from vnc_client import VncClient

# Where things sit in the dialog, as fractions of its on-screen frame: the
# layout comes from the dialog template in dialog units, so it scales with the
# frame whatever font the machine has.
READ_AI_BUTTON = (0.26, 0.82)
READ_AI_ALL_BUTTON = (0.73, 0.91)
AI_VALUE_TEXT = (0.63, 0.63, 0.86, 0.68)
POLLS = 150


def dialog_frame(client):
    """The bounding box of the dialog on the black backdrop, or None."""
    rows = []
    for y in range(client.height):
        at = y * client.width * 4
        row = client.pixels[at : at + client.width * 4]
        lit = bytes(map(operator.or_, row[0::4], map(operator.or_, row[1::4], row[2::4])))
        if lit.strip(b"\0"):
            left = len(lit) - len(lit.lstrip(b"\0"))
            rows.append((y, left, len(lit.rstrip(b"\0")) - 1))
    if not rows:
        return None
    # The dialog is the tallest band of lit rows; a stray line drawn elsewhere is not it.
    bands = [[rows[0]]]
    for row in rows[1:]:
        if row[0] == bands[-1][-1][0] + 1:
            bands[-1].append(row)
        else:
            bands.append([row])
    band = max(bands, key=len)
    return (min(r[1] for r in band), band[0][0], max(r[2] for r in band), band[-1][0])


def at_fraction(frame, fx, fy):
    left, top, right, bottom = frame
    return round(left + fx * (right - left)), round(top + fy * (bottom - top))


def text_pixels(client, frame):
    x0, y0 = at_fraction(frame, AI_VALUE_TEXT[0], AI_VALUE_TEXT[1])
    x1, y1 = at_fraction(frame, AI_VALUE_TEXT[2], AI_VALUE_TEXT[3])
    return sum(
        1
        for y in range(y0, y1 + 1)
        for x in range(x0, x1 + 1)
        if max(client.rgb(x, y)) < 100
    )


def wait_for(client, condition, what):
    for _ in range(POLLS):
        client.refresh()
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"drive_dialog: gave up waiting for {what}")


def main():
    client = VncClient(int(sys.argv[1]))
    frame = wait_for(client, lambda: dialog_frame(client), "the dialog")
    # The frame grows while the window manager part of the platform settles.
    time.sleep(0.5)
    client.refresh()
    frame = dialog_frame(client)
    before = text_pixels(client, frame)
    client.click(*at_fraction(frame, *READ_AI_BUTTON))
    # "0.0" becomes the value read, "-5.000000" on the simulator: three times the ink.
    after = wait_for(
        client, lambda: (n := text_pixels(client, frame)) > 2 * before and n, "the value read"
    )
    print(f"drive_dialog: dialog at {frame}, value text {before} -> {after} dark pixels")
    client.click(*at_fraction(frame, *READ_AI_ALL_BUTTON))
    client.refresh()
    client.close()


if __name__ == "__main__":
    main()
