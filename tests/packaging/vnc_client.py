"""A small client of the remote framebuffer protocol: just enough to look at
the screen of a program running on Qt's vnc platform and to click on it, as a
person at a VNC viewer would."""

import socket
import struct
import time

RAW_ENCODING = 0


class VncClient:
    def __init__(self, port, host="127.0.0.1", attempts=100):
        self.sock = self._connect(host, port, attempts)
        self._handshake()

    @staticmethod
    def _connect(host, port, attempts):
        # The program opens its port a moment after it starts; under emulation
        # that moment is longer, so keep knocking for a while.
        for _ in range(attempts):
            try:
                return socket.create_connection((host, port), timeout=30)
            except OSError:
                time.sleep(0.2)
        raise RuntimeError(f"no VNC server answered on {host}:{port}")

    def _read(self, size):
        data = bytearray()
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise RuntimeError("VNC server closed the connection")
            data += chunk
        return bytes(data)

    def _handshake(self):
        version = self._read(12)
        if not version.startswith(b"RFB 003."):
            raise RuntimeError(f"not a VNC server: {version!r}")
        minor = int(version[8:11])
        self.sock.sendall(b"RFB 003.008\n" if minor >= 8 else b"RFB 003.003\n")
        if minor >= 7:
            count = self._read(1)[0]
            if 1 not in self._read(count):
                raise RuntimeError("the VNC server wants a password")
            self.sock.sendall(b"\x01")
            if struct.unpack(">I", self._read(4))[0] != 0:
                raise RuntimeError("the VNC server refused the connection")
        elif struct.unpack(">I", self._read(4))[0] != 1:
            raise RuntimeError("the VNC server wants a password")
        self.sock.sendall(b"\x01")  # share the screen
        self.width, self.height = struct.unpack(">HH", self._read(4))
        self._read(16)
        self._read(struct.unpack(">I", self._read(4))[0])
        # 32-bit true colour, blue in the lowest byte: pixels read as B, G, R, X.
        self.sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        self.sock.sendall(struct.pack(">BxHi", 2, 1, RAW_ENCODING))
        self.pixels = bytearray(self.width * self.height * 4)

    def _read_update(self):
        while True:
            kind = self._read(1)[0]
            if kind == 0:
                break
            if kind == 2:  # bell
                continue
            if kind == 3:  # cut text
                self._read(3)
                self._read(struct.unpack(">I", self._read(4))[0])
                continue
            raise RuntimeError(f"unexpected VNC message {kind}")
        self._read(1)
        (rects,) = struct.unpack(">H", self._read(2))
        for _ in range(rects):
            x, y, w, h, encoding = struct.unpack(">HHHHi", self._read(12))
            if encoding != RAW_ENCODING:
                raise RuntimeError(f"unexpected VNC encoding {encoding}")
            data = self._read(w * h * 4)
            for row in range(h):
                at = ((y + row) * self.width + x) * 4
                self.pixels[at : at + w * 4] = data[row * w * 4 : (row + 1) * w * 4]

    def refresh(self):
        """Fetches the whole screen as it is now."""
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        self._read_update()

    def rgb(self, x, y):
        at = (y * self.width + x) * 4
        b, g, r = self.pixels[at : at + 3]
        return r, g, b

    def click(self, x, y):
        for mask in (0, 1, 0):
            self.sock.sendall(struct.pack(">BBHH", 5, mask, x, y))

    def close(self):
        self.sock.close()
