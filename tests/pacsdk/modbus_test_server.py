#!/usr/bin/python3
"""A Modbus server for the library's tests, built on pymodbus so that the library is checked
against an implementation that is not its own.

    modbus_test_server.py tcp|rtu UNIT[.holding]=CONTENTS...

CONTENTS is FORMAT[@ADDRESS]:VALUE,VALUE,... to serve input registers (holding registers with
".holding") that hold the values encoded by FORMAT (float32_, int32_ or uint32_ with abcd, cdab,
badc or dcba, int16, uint16) from ADDRESS (default 0) on, or one of the faults: stall (never
answer), late (answer after a second), drop (close the connection), exception (answer with
exception 4), gateway (answer with exception 11, as a gateway for a unit that is not behind
it), gateway_path (answer with exception 10, as a gateway with no path to the unit's line),
garble (answer with a frame that is broken), short (answer with one register too few),
every_other (answer every second request with exception 4, the others with registers).
Fault units hold 125 zero input registers. A table not given holds zeros; a table given as
"absent" holds only register 65535, so that a read of it answers with exception 2 as the table
of a unit that has none does.

Once serving, it prints "ready PORT" for tcp, or "ready PATH" for rtu with the path of the
serial device that the client opens (one end of a socat pseudo-terminal pair). A line "stats"
on standard input prints "REQUESTS UNIT ADDRESS COUNT": the requests received so far and the
last one. "set UNIT[.holding]=CONTENTS" serves new values from then on, and "silence SECONDS"
leaves every request of the next SECONDS unanswered, as a gateway that stops answering for a
while; each prints "ok" once in force. It stops when standard input ends or on SIGTERM, and
takes socat with it.
"""

import asyncio
import ctypes
import logging
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

# pymodbus configures logging when it is imported; only errors of ours should show.
logging.basicConfig()
logging.getLogger().setLevel(logging.CRITICAL)

from pymodbus.datastore import (  # noqa: E402
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.pdu import ModbusExceptions  # noqa: E402
from pymodbus.server.async_io import (  # noqa: E402
    ModbusConnectedRequestHandler,
    ModbusSerialServer,
    ModbusSingleRequestHandler,
    ModbusTcpServer,
)
from pymodbus.transaction import ModbusRtuFramer  # noqa: E402

# The struct codes of the 32-bit kinds, most significant byte first; the format's letters then
# say where each byte goes on the wire.
WORD_KINDS = {"float32": ">f", "int32": ">i", "uint32": ">I"}
FAULTS = {
    "stall",
    "late",
    "drop",
    "exception",
    "gateway",
    "gateway_path",
    "garble",
    "short",
    "every_other",
}
LATE_SECONDS = 1.0


class Stats:
    requests = 0
    last = (0, 0, 0)

    @classmethod
    def record(cls, request):
        cls.requests += 1
        cls.last = (request.unit_id, request.address, request.count)


def encode_words(kind, order, values):
    registers = []
    for value in values:
        abcd = struct.pack(WORD_KINDS[kind], float(value) if kind == "float32" else int(value))
        wire = bytes(abcd["abcd".index(letter)] for letter in order)
        registers += [wire[0] << 8 | wire[1], wire[2] << 8 | wire[3]]
    return registers


def encode(fmt, values):
    kind, _, order = fmt.partition("_")
    if kind in WORD_KINDS and sorted(order) == list("abcd"):
        return encode_words(kind, order, values)
    if fmt == "int16":
        return [int(value) & 0xFFFF for value in values]
    if fmt == "uint16":
        return [int(value) for value in values]
    sys.exit(f"unknown format {fmt}")


def parse_unit(argument):
    """(unit, table, fault, address, registers) of one UNIT[.holding]=CONTENTS argument."""
    unit, contents = argument.split("=", 1)
    unit, _, table = unit.partition(".")
    table = {"": "ir", "holding": "hr"}[table]
    if contents in FAULTS:
        return int(unit), table, contents, 0, [0] * 125
    if contents == "absent":
        return int(unit), table, None, 65535, [0]
    fmt, values = contents.split(":", 1)
    fmt, _, address = fmt.partition("@")
    return int(unit), table, None, int(address or 0), encode(fmt, values.split(","))


class FaultyHandler:
    """Answers as pymodbus does, except for the units given a fault and while silenced."""

    faults = {}
    # Requests each unit has had, for a fault that comes and goes.
    seen = {}
    silent_until = 0.0

    def execute(self, request, *addr):
        Stats.record(request)
        fault = self.faults.get(request.unit_id)
        if time.monotonic() < FaultyHandler.silent_until:
            return
        seen = self.seen[request.unit_id] = self.seen.get(request.unit_id, 0) + 1
        if fault == "every_other":
            fault = "exception" if seen % 2 == 0 else None
        if fault is None:
            super().execute(request, *addr)
        elif fault == "late":
            asyncio.get_running_loop().call_later(
                LATE_SECONDS, lambda: super(FaultyHandler, self).execute(request, *addr)
            )
        elif fault == "drop":
            self.transport.close()
        elif fault == "exception":
            self.reply(request, request.doException(ModbusExceptions.SlaveFailure))
        elif fault == "gateway":
            self.reply(request, request.doException(ModbusExceptions.GatewayNoResponse))
        elif fault == "gateway_path":
            self.reply(request, request.doException(ModbusExceptions.GatewayPathUnavailable))
        elif fault in ("garble", "short"):
            self.reply_broken(request, fault)

    def reply(self, request, response):
        response.transaction_id = request.transaction_id
        response.unit_id = request.unit_id
        self.send(response)

    def reply_broken(self, request, fault):
        response = request.execute(self.server.context[request.unit_id])
        response.transaction_id = request.transaction_id
        response.unit_id = request.unit_id
        if fault == "short":
            response.registers = response.registers[:-1]
            self.send(response)
            return
        packet = bytearray(self.framer.buildPacket(response))
        # A wrong checksum on a serial line, a wrong transaction id over TCP.
        packet[-1 if isinstance(self.framer, ModbusRtuFramer) else 0] ^= 0xFF
        self._send_(bytes(packet))


class TcpHandler(FaultyHandler, ModbusConnectedRequestHandler):
    pass


class RtuHandler(FaultyHandler, ModbusSingleRequestHandler):
    pass


def die_with_parent():
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


async def serve_tcp(context):
    server = ModbusTcpServer(context, address=("127.0.0.1", 0), handler=TcpHandler)
    task = asyncio.create_task(server.serve_forever())
    await server.serving
    print("ready", server.server.sockets[0].getsockname()[1], flush=True)
    return server, task


async def start_socat(folder):
    ends = [os.path.join(folder, name) for name in ("server", "client")]
    socat = subprocess.Popen(
        ["socat"] + [f"pty,raw,echo=0,link={end}" for end in ends],
        stdin=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        preexec_fn=die_with_parent,
    )
    while not all(os.path.exists(end) for end in ends):
        if socat.poll() is not None:
            sys.exit("socat ended")
        await asyncio.sleep(0.01)
    return socat, ends


async def serve_rtu(context, socat_ends):
    server = ModbusSerialServer(
        context, framer=ModbusRtuFramer, port=socat_ends[0], handler=RtuHandler, baudrate=9600
    )
    await server.start()
    print("ready", socat_ends[1], flush=True)
    return server, None


def command(line, context):
    """Carries out one line of standard input and prints its answer."""
    word, _, rest = line.partition(" ")
    if word == "stats":
        print(Stats.requests, *Stats.last, flush=True)
    elif word == "set":
        unit, table, _, address, registers = parse_unit(rest)
        context[unit].setValues(4 if table == "ir" else 3, address, registers)
        print("ok", flush=True)
    elif word == "silence":
        FaultyHandler.silent_until = time.monotonic() + float(rest)
        print("ok", flush=True)


async def commands(context):
    """Answers the lines of standard input until it ends or SIGTERM comes."""
    loop = asyncio.get_running_loop()
    done = asyncio.Event()
    pending = bytearray()

    def readable():
        chunk = os.read(sys.stdin.fileno(), 4096)
        if not chunk:
            done.set()
        pending.extend(chunk)
        while b"\n" in pending:
            line, _, rest = bytes(pending).partition(b"\n")
            pending[:] = rest
            command(line.decode().strip(), context)

    loop.add_reader(sys.stdin.fileno(), readable)
    loop.add_signal_handler(signal.SIGTERM, done.set)
    await done.wait()
    loop.remove_reader(sys.stdin.fileno())


async def main():
    mode, units = sys.argv[1], [parse_unit(argument) for argument in sys.argv[2:]]
    tables = {}
    for unit, table, _, address, registers in units:
        tables.setdefault(unit, {})[table] = ModbusSequentialDataBlock(address, registers)
    slaves = {
        unit: ModbusSlaveContext(**blocks, zero_mode=True) for unit, blocks in tables.items()
    }
    FaultyHandler.faults = {unit: fault for unit, _, fault, _, _ in units if fault}
    context = ModbusServerContext(slaves=slaves, single=False)
    folder = tempfile.mkdtemp(prefix="modbus-test-")
    socat = None
    try:
        if mode == "tcp":
            server, task = await serve_tcp(context)
        else:
            socat, ends = await start_socat(folder)
            server, task = await serve_rtu(context, ends)
        await commands(context)
        await (server.server_close() if task else server.shutdown())
    finally:
        if socat is not None:
            socat.terminate()
            socat.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    asyncio.run(main())
