#!/usr/bin/python3
"""Subscribes to TOPIC with QoS 1 until standard input ends and then no message came for a
second, and prints how many values came and the milliseconds from each payload's "time" (the
poll's start) to its arrival: median and 99th percentile.

    many_subscriber.py BROKER_PORT TOPIC
"""

import datetime
import json
import sys
import threading
import time

import paho.mqtt.client as mqtt

port, topic = int(sys.argv[1]), sys.argv[2]
delays = []
last_arrival = [time.monotonic()]
lock = threading.Lock()


def on_message(client, userdata, message):
    arrived = datetime.datetime.now(datetime.timezone.utc)
    sent = datetime.datetime.fromisoformat(json.loads(message.payload)["time"].replace("Z", "+00:00"))
    with lock:
        delays.append((arrived - sent).total_seconds() * 1000)
        last_arrival[0] = time.monotonic()


client = mqtt.Client()
client.on_message = on_message
client.on_connect = lambda client, userdata, flags, rc: client.subscribe(topic, qos=1)
client.on_subscribe = lambda client, userdata, mid, granted: print("subscribed", flush=True)
client.connect("127.0.0.1", port)
client.loop_start()
sys.stdin.read()
# What the broker still holds for us arrives after the publishers ended.
while time.monotonic() - last_arrival[0] < 1.0:
    time.sleep(0.1)
client.loop_stop()
delays.sort()
if not delays:
    print("0 values")
    sys.exit(0)
print("%d values: p50 %.1f ms, p99 %.1f ms" % (len(delays), delays[len(delays) // 2],
                                                delays[min(len(delays) - 1, len(delays) * 99 // 100)]))
