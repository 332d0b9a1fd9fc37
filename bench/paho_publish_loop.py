#!/usr/bin/python3
"""The yardstick of pacsdk publish: the short loop a plant writes with paho-mqtt and pymodbus.
Reads 8 floats of one unit every 100 ms on a steady grid and publishes each as JSON with QoS 1.

    paho_publish_loop.py BROKER_PORT MODBUS_PORT POLLS
"""

import datetime
import json
import struct
import sys
import time

import paho.mqtt.client as mqtt
from pymodbus.client import ModbusTcpClient


def main():
    broker_port, modbus_port, polls = (int(word) for word in sys.argv[1:4])
    client = mqtt.Client(client_id="paho-loop", clean_session=False)
    client.connect("127.0.0.1", broker_port)
    client.loop_start()
    modbus = ModbusTcpClient("127.0.0.1", port=modbus_port)
    modbus.connect()
    start = time.monotonic()
    sent = []
    for poll in range(polls):
        time.sleep(max(0.0, start + poll * 0.1 - time.monotonic()))
        registers = modbus.read_input_registers(0, 16, slave=1).registers
        now = datetime.datetime.now(datetime.timezone.utc).isoformat()
        for channel in range(8):
            value = struct.unpack(">f", struct.pack(">HH", *registers[2 * channel:2 * channel + 2]))
            payload = json.dumps({"time": now, "channel": channel, "value": value[0]})
            sent.append(client.publish("paho/slot0/%d" % channel, payload, qos=1))
    for message in sent:
        message.wait_for_publish()
    client.loop_stop()
    client.disconnect()


main()
