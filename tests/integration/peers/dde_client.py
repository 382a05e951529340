#!/usr/bin/python3
# A local program that talks to the client's DDE service on a private D-Bus
# bus: connects to SERVICE/TOPIC, then runs each further argument as a call
# ("execute TEXT", "poke ITEM DATA", "request ITEM", "disconnect"), writing
# one line per call to LOG: "ok", "ok <answer>" or "error <D-Bus error name>".
# Usage: dde_client.py BUS_ADDRESS SERVICE TOPIC LOG CALL...
import sys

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


def main():
    address, service, topic, log = sys.argv[1:5]
    bus = dbus.bus.BusConnection(address)
    lines = []
    try:
        obj = bus.get_object(bus_name(service), object_path(topic))
        dde = dbus.Interface(obj, "org.vestra.Dde")
    except dbus.exceptions.DBusException as e:
        lines.append("error " + e.get_dbus_name())
        dde = None
    calls = [("connect", "")] + [tuple(a.split(" ", 1)) if " " in a else (a, "") for a in sys.argv[5:]]
    for verb, arg in calls:
        if dde is None:
            break
        try:
            if verb == "connect":
                dde.Connect()
                lines.append("ok")
            elif verb == "execute":
                dde.Execute(arg)
                lines.append("ok")
            elif verb == "poke":
                item, data = arg.split(" ", 1)
                dde.Poke(item, data)
                lines.append("ok")
            elif verb == "request":
                lines.append("ok " + dde.Request(arg))
            elif verb == "disconnect":
                dde.Disconnect()
                lines.append("ok")
        except dbus.exceptions.DBusException as e:
            lines.append("error " + e.get_dbus_name())
    with open(log + ".part", "w") as f:
        f.write("\n".join(lines) + "\n")
    import os
    os.rename(log + ".part", log)


if __name__ == "__main__":
    main()
