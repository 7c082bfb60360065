#!/usr/bin/python3
"""The menu as libdbusmenu-glib's client keeps it, as the GTK trays (XFCE's panel, waybar) show it.

Usage: dbusmenu_client.py SERVICE PATH OUT

Follows the menu at SERVICE/PATH on the session bus with a DbusmenuClient and writes, every 100 ms,
one line per item to OUT (replaced whole): the label without access-key markers, a tab, and the
flags checked, hidden, disabled joined by commas, or "-". Each submenu's items follow it.
"""
import os
import sys

import gi

gi.require_version("Dbusmenu", "0.4")
from gi.repository import Dbusmenu, GLib  # noqa: E402


def unmark(label):
    out, i = [], 0
    while i < len(label):
        if label[i] == "_" and i + 1 < len(label):
            i += 1
        out.append(label[i])
        i += 1
    return "".join(out)


def lines(item, out):
    for child in item.get_children():
        if child.property_get("type") == "separator":
            text = "-"
        else:
            text = unmark(child.property_get("label") or "")
        flags = []
        if child.property_get_int("toggle-state") == 1:
            flags.append("checked")
        if not child.property_get_bool("visible"):
            flags.append("hidden")
        if not child.property_get_bool("enabled"):
            flags.append("disabled")
        out.append(text + "\t" + (",".join(flags) or "-"))
        lines(child, out)


def main():
    service, path, target = sys.argv[1:4]
    client = Dbusmenu.Client.new(service, path)

    def dump():
        root = client.get_root()
        out = []
        if root is not None:
            lines(root, out)
        with open(target + ".tmp", "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in out))
        os.replace(target + ".tmp", target)
        return True

    GLib.timeout_add(100, dump)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
