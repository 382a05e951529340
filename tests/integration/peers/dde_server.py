#!/usr/bin/python3
# A DDE-style server on a private D-Bus bus, as another program would serve
# the client's conversations: bus name org.vestra.dde.<service>, object
# /org/vestra/dde/<topic>, interface org.vestra.Dde. It records every call
# as a line of LOG and answers requests from what was poked, plus two fixed
# items: "tabbed" (a tab and a control byte) and "big" (600 bytes).
# Usage: dde_server.py BUS_ADDRESS SERVICE TOPIC LOG
import sys
import time

import dbus


def bus_name(service):
    # DDE names compare without case: lower case, then escape what a bus
    # name may not hold as '-' and two hex digits.
    out = ""
    for i, c in enumerate(service.lower()):
        ok = (c.isascii() and c.isalnum()) or c == "_"
        out += c if ok and not (i == 0 and c.isdigit()) else "-%02x" % ord(c)
    return "org.vestra.dde." + out


def object_path(topic):
    out = ""
    for c in topic.lower():
        out += c if c.isascii() and c.isalnum() else "_%02x" % ord(c)
    return "/org/vestra/dde/" + out
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class Topic(dbus.service.Object):
    def __init__(self, bus, path, log):
        super().__init__(bus, path)
        self.log = log
        self.items = {"tabbed": "a\tb\x01rest", "big": "x" * 600}

    def record(self, line):
        with open(self.log, "a") as f:
            f.write(line + "\n")

    @dbus.service.method("org.vestra.Dde", in_signature="", out_signature="")
    def Connect(self):
        self.record("connect")

    @dbus.service.method("org.vestra.Dde", in_signature="s", out_signature="")
    def Execute(self, command):
        self.record("execute " + command)
        if command == "slow":
            time.sleep(0.3)  # long enough for the client to do other work meanwhile

    @dbus.service.method("org.vestra.Dde", in_signature="ss", out_signature="")
    def Poke(self, item, data):
        self.record("poke %s=%s" % (item, data))
        self.items[item] = data

    @dbus.service.method("org.vestra.Dde", in_signature="s", out_signature="s")
    def Request(self, item):
        self.record("request " + item)
        if item not in self.items:
            raise dbus.exceptions.DBusException(
                "no such item", name="org.vestra.Dde.Error.NotProcessed")
        return self.items[item]

    @dbus.service.method("org.vestra.Dde", in_signature="", out_signature="")
    def Disconnect(self):
        self.record("disconnect")


def main():
    address, service, topic, log = sys.argv[1:5]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    Topic(bus, object_path(topic), log)
    # The name last: once it is on the bus the object answers.
    name = dbus.service.BusName(bus_name(service), bus)
    open(log, "a").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
