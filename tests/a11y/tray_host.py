"""A tray host on the private session bus as the desktops' panels are one
(org.kde.StatusNotifierWatcher): with it the program shows its tray icon
through D-Bus, its tooltip and menu as properties and a com.canonical.dbusmenu
object, which the panel in turn hands to the screen reader. The host reads
them as a panel would. Its calls are served while the GLib main context runs
(Reader.pump).
"""

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
INTROSPECTION = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class TrayHost:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []  # (bus name, object path) of each item registered
        info = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION).interfaces[0]
        self.registration = self.bus.register_object("/StatusNotifierWatcher", info, self._call, self._property, None)
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "RequestName", GLib.Variant("(su)", (WATCHER, 4)), None,
                                   Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0] != 1:
            raise RuntimeError(f"{WATCHER} is taken on this bus")

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = parameters.unpack()
            # A bus name, or an object path on the caller's own name.
            self.items.append((sender, service) if service.startswith("/") else (service, "/StatusNotifierItem"))
        invocation.return_value(None)

    def _property(self, connection, sender, path, interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", [name for name, _ in self.items]),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }.get(name)

    def get(self, item, interface, name):
        service, path = item
        reply = self.bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", (interface, name)), None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    def tooltip(self, item):
        """The item's tooltip: its title and its text."""
        _icon, _pixmaps, title, text = self.get(item, ITEM, "ToolTip")
        return title, text

    def menu_labels(self, item):
        """The labels of the item's menu, submenus included, as a panel shows
        them (the underscore before a mnemonic letter left out)."""
        service, _ = item
        menu = self.get(item, ITEM, "Menu")
        reply = self.bus.call_sync(service, menu, "com.canonical.dbusmenu", "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 5000, None)
        _revision, layout = reply.unpack()
        labels = []

        def walk(node):
            _id, properties, children = node
            label = properties.get("label")
            if label and properties.get("type") != "separator":
                labels.append(label.replace("__", "\0").replace("_", "").replace("\0", "_"))
            for child in children:
                walk(child)

        walk(layout)
        return labels

    def close(self):
        self.bus.unregister_object(self.registration)
