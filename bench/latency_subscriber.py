#!/usr/bin/python3
"""Subscribes to TOPIC with QoS 1 until COUNT messages came, then prints the milliseconds from
each payload's "time" (the poll's start) to its arrival: median and 99th percentile.

    latency_subscriber.py BROKER_PORT TOPIC COUNT
"""

import datetime
import json
import sys
import threading

import paho.mqtt.client as mqtt

port, topic, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
delays = []
done = threading.Event()


def on_message(client, userdata, message):
    arrived = datetime.datetime.now(datetime.timezone.utc)
    sent = datetime.datetime.fromisoformat(json.loads(message.payload)["time"].replace("Z", "+00:00"))
    delays.append((arrived - sent).total_seconds() * 1000)
    if len(delays) >= count:
        done.set()


client = mqtt.Client()
client.on_message = on_message
client.on_connect = lambda client, userdata, flags, rc: client.subscribe(topic, qos=1)
client.connect("127.0.0.1", port)
client.loop_start()
print("subscribed", flush=True)
done.wait(600)
client.loop_stop()
delays.sort()
print("%d values: p50 %.1f ms, p99 %.1f ms" % (len(delays), delays[len(delays) // 2],
                                                delays[min(len(delays) - 1, len(delays) * 99 // 100)]))
