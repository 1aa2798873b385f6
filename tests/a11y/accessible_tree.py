#!/usr/bin/python3
"""Every window of the tray program as a screen reader meets it: through the
real accessibility bus (at-spi2-core's bus launcher, read with pyatspi) on a
desktop of its own (tests/a11y/desktop.py), each window opened with its keys
through XTEST as a user opens it, its accessible tree walked, its names and
roles checked, and the keyboard walked: Tab through each window in the
order of its screen, Escape, the menu from the keys and its letters. Two
checks hold for every window: it is a frame or a dialog to the reader, and
each control that shows or can take the focus has a name.

  tests/a11y/accessible_tree.py PROGRAM [--dump] [--keep]

--dump prints each window's tree; --keep leaves the scratch folder with the
logs. Exits 77 (ctest's skip) when what it needs is not installed.
"""

import os
import re
import subprocess
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Roles that group or lay out other nodes: named where it helps, but a
# nameless one with children is no control.
CONTAINERS = {"filler", "panel", "scroll pane", "viewport", "menu bar", "page tab list", "split pane", "tool bar",
              "frame", "window", "dialog"}
# Roles whose nodes may well be empty: a table cell without a value, a
# separator, a scroll bar (read by its value).
NAMELESS = {"table cell", "separator", "scroll bar"}
# What a window of the program is to a reader: never a bare filler.
WINDOW_ROLES = {"frame", "dialog", "alert"}


def say(text):
    print(f"a11y: {text}", flush=True)


class Reader:
    """The program as the accessibility bus shows it, read without a cache so
    every name is the one of now."""

    def __init__(self):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        import pyatspi

        self.pyatspi = pyatspi
        self.Atspi = Atspi
        self.GLib = GLib

    def application(self):
        self.pump()
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Orvale":
                self.Atspi.Accessible.set_cache_mask(app, self.Atspi.Cache.NONE)
                app.clearCache()
                return app
        return None

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def windows(self):
        app = self.application()
        return [w for w in app if w is not None] if app else []

    def window(self, name):
        for w in self.windows():
            if w.name == name and self.showing(w):
                return w
        return None

    # A window made for the first time under a sanitizer, on a machine that runs
    # the other tests beside this one, can take more than ten seconds.
    def wait_window(self, name, seconds=30):
        return desktop.wait_until(seconds, f"accessible window '{name}'", lambda: self.window(name))

    def listen(self, *kinds):
        """From now on, the events of these kinds; returns what came so far."""
        events = []
        self.pyatspi.Registry.registerEventListener(events.append, *kinds)

        def received():
            self.pump()
            return list(events)

        return received

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def focusable(self, node):
        return node.getState().contains(self.pyatspi.STATE_FOCUSABLE)

    def walk(self, node, path=(), hidden=False):
        """(path, node) for the node and each showing descendant; with
        `hidden`, the hidden ones too."""
        node.clearCache()
        here = path + (f"{node.getRoleName()} '{node.name}'",)
        yield here, node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None and (hidden or self.showing(child)):
                yield from self.walk(child, here, hidden)

    def focused(self, window):
        """The control of the window that has the focus, as "role 'name'"
        (a table for its focused cell), or None."""
        found = [node for _, node in self.walk(window)
                 if node is not window and node.getState().contains(self.pyatspi.STATE_FOCUSED)]
        tables = [node for node in found if node.getRoleName() == "table"]
        node = tables[0] if tables else found[-1] if found else None
        return f"{node.getRoleName()} '{node.name}'" if node is not None else None

    def text(self, node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return ""


def unnamed(reader, window):
    """The paths of the controls of a window that show, or may take the
    focus while hidden, but have no name."""
    faults = []
    for path, node in reader.walk(window, hidden=True):
        role = node.getRoleName()
        if node.name.strip() or role in NAMELESS:
            continue
        if not reader.showing(node) and not reader.focusable(node):
            continue
        if role in CONTAINERS and node.childCount > 0:
            continue
        # The toolkit's corner of every table view (above the row headers,
        # which this table hides): no widget of ours, and nothing to name.
        if role == "panel" and len(path) > 1 and path[-2].startswith("table ") and node.childCount == 0 \
                and not reader.focusable(node):
            continue
        faults.append(" > ".join(path))
    return faults


def dump(reader, window):
    for path, node in reader.walk(window):
        description = f" ({node.description})" if node.description else ""
        print("  " * (len(path) - 1) + path[-1] + description)


class Checks:
    def __init__(self, reader, dumping):
        self.reader = reader
        self.dumping = dumping
        self.failures = []

    def fail(self, text):
        say("FAILED: " + text)
        self.failures.append(text)

    def window(self, name, expected):
        """The window's tree: every control named, and each (role, name
        pattern, description pattern or None) of `expected` present."""
        window = self.reader.wait_window(name)
        if self.dumping:
            dump(self.reader, window)
        if window.getRoleName() not in WINDOW_ROLES:
            self.fail(f"'{name}' is a {window.getRoleName()} to a screen reader, not a frame or dialog")
        for fault in unnamed(self.reader, window):
            self.fail(f"no name: {fault}")
        nodes = [(node.getRoleName(), node.name, node.description) for _, node in self.reader.walk(window)]
        for role, pattern, description in expected:
            if not any(r == role and re.fullmatch(pattern, n, re.S)
                       and (description is None or re.fullmatch(description, d, re.S))
                       for r, n, d in nodes):
                self.fail(f"'{name}' has no {role} named /{pattern}/"
                          + (f" described /{description}/" if description else ""))
        say(f"{name}: {len(nodes)} nodes")
        return window

    def find(self, window, role, pattern):
        for _, node in self.reader.walk(window):
            if node.getRoleName() == role and re.fullmatch(pattern, node.name):
                return node
        return None

    def told(self, events, role, pattern, seconds=5):
        """A name change of a node of that role to a matching name came as
        an event, as a screen reader hears of it."""
        def heard():
            for event in events():
                try:
                    if event.source.getRoleName() == role and re.fullmatch(pattern, event.source.name):
                        return True
                except Exception:  # the node may be gone
                    continue
            return False

        try:
            desktop.wait_until(seconds, f"name-change event of a {role} /{pattern}/", heard, 0.2)
        except desktop.Failure as failure:
            self.fail(str(failure))

    def tab_chain(self, machine, title, window, expected):
        """Tab from the control that has the focus, once for each control
        of `expected` (patterns of "role 'name'", the first being the one
        with the focus now): the focus goes through them in that order and
        comes back to the first."""
        seen = [self.reader.focused(window)]
        for _ in expected:
            before = seen[-1]
            machine.keys_to(title, "Tab")
            try:
                seen.append(desktop.wait_until(2, "the focus moving", lambda: (
                    lambda now: now if now != before else None)(self.reader.focused(window)), 0.05))
            except desktop.Failure:
                seen.append(before)
        wanted = expected + expected[:1]
        if not all(name and re.fullmatch(pattern, name) for pattern, name in zip(wanted, seen)):
            self.fail(f"Tab in '{title}' goes {seen}, not {wanted}")
        else:
            say(f"{title}: Tab goes {' > '.join(seen)}")

    def closes_on_escape(self, machine, title):
        machine.keys_to(title, "Escape")
        try:
            desktop.wait_until(5, f"'{title}' closing on Escape", lambda: self.reader.window(title) is None, 0.1)
        except desktop.Failure as failure:
            self.fail(str(failure))

    def wait_name(self, window, role, pattern, seconds=30):
        """The node of that role whose name comes to match, or None."""
        try:
            return desktop.wait_until(seconds, f"{role} /{pattern}/", lambda: self.find(window, role, pattern), 0.2)
        except desktop.Failure:
            return None


def run(program, dumping, keep):
    why = desktop.missing()
    if why:
        say(f"skipped: {why} missing (./dev installs them)")
        return 77
    machine = desktop.Desktop(program, keep=keep)
    server = None
    try:
        machine.start()
        # An SNTP server on the loopback, 3 s ahead; the only server listed.
        server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "bench", "time_server.py"), "--sntp",
                                   "--ahead", "3"], stdout=subprocess.PIPE, stderr=machine.log("sntp"),
                                  start_new_session=True)
        port = server.stdout.readline().decode().strip()
        if not port.isdigit():
            raise desktop.Failure("the SNTP server did not start")
        # The server chosen; an alarm every day at 07:30:00, switched on.
        machine.start_orvale(
            settings="[Host]\nS=1\n[Edit1]\nText=0\n[Timer]\nOn=1\n[Edit2]\nText=00.00.0000\n[Edit3]\nText=07:30:00\n",
            servers=f"[ Local SNTP ]- ntp://127.0.0.1:{port}\r\n")
        reader = Reader()
        desktop.wait_until(30, "program on the accessibility bus", reader.application)
        checks = Checks(reader, dumping)
        steps(machine, reader, checks)
        status = machine.stop_orvale()
        if status != 0:
            checks.fail(f"the program ended with status {status}")
        tray_steps(machine, reader, checks)
        if checks.failures:
            say(f"{len(checks.failures)} failures")
            return 1
        say("passed")
        return 0
    except desktop.Failure as failure:
        say(f"FAILED: {failure}")
        print(machine.tail("orvale"), file=sys.stderr)
        return 1
    finally:
        if server:
            server.kill()
            server.wait()
        machine.stop()


def steps(machine, reader, checks):
    main = checks.window("Orvale 2.0", [
        # What it is and what it holds.
        ("combo box", r"Host name: \[ Local SNTP \]- ntp://127\.0\.0\.1:\d+", r"The time server .*"),
        ("push button", r"Get Time", r".+"),
        ("push button", r"Set Time", r".+"),
        ("label", r"No server time yet", None),
    ])

    say("Get time: the offset label reads the time and the offset")
    # What a screen reader is told when a name changes.
    renamed = reader.listen("object:property-change:accessible-name")
    machine.keys_to("Orvale 2.0", "alt+g")
    label = checks.wait_name(main, "label", r"Server time .*")
    if label is None:
        checks.fail("the offset label was not renamed after Get time")
    elif not re.fullmatch(r"Server time \d\d/\d\d/\d\d \d\d:\d\d:\d\d, offset [23][.,]\d{3} seconds", label.name):
        checks.fail(f"the offset label reads '{label.name}'")
    else:
        say(f"offset label: '{label.name}'")
        checks.told(renamed, "label", r"Server time .*")

    checks.window("Orvale 2.0", [("label", r"Server time .*, offset .* seconds", None)])

    say("Set time (Alt+S): the read-only clock's warning box, closed with Enter")
    machine.keys_to("Orvale 2.0", "alt+s")
    checks.window("Orvale", [("alert", r"Orvale", None), ("push button", r"OK", None), ("label", r".+", None)])
    machine.keys_to("Orvale", "Return")
    desktop.wait_until(10, "warning box closing", lambda: reader.window("Orvale") is None)

    say("Moon information (Alt+I)")
    machine.keys_to("Orvale 2.0", "alt+i")
    checks.window("Moon information", [
        ("image", r"Moon \d{1,3} % lit, wa(x|n)ing", r".+"),
        ("label", r"\d+\.\d+", r"Julian date"),
        ("label", r"\d+% \(0% = New, 100% = Full\)", r"Moon phase"),
    ])

    say("More Data (Alt+O, M in Moon information)")
    machine.keys_to("Moon information", "alt+o")
    time.sleep(0.5)
    machine.xdotool("key", "m")
    checks.window("More Data", [
        ("text", r"Location:?", r".+"),
        ("text", r"Latitude:?", r"degrees north.*"),
        ("text", r"Longitude:?", r"degrees WEST.*"),
        ("push button", r"One more", None),
        ("label", r".*UTC.*", r"Sun rise"),
    ])

    say("Lunar calendar (Alt+L)")
    machine.keys_to("Orvale 2.0", "alt+l")
    calendar = checks.window("Lunar calendar", [
        ("push button", r"Month before", r".*Page Up.*"),
        ("push button", r"Month after", r".*Page Down.*"),
        ("combo box", r"Month: \w+", None),
        ("spin button", r"Year", None),
        ("canvas", r"\w+ \d{1,2} \w+ \d{4}: moon \d{1,3} % lit at noon, .*", r".*arrow keys.*"),
        ("label", r"\d\d:\d\d|---", r"Sun rise"),
    ])
    grid = checks.find(calendar, "canvas", r".*")
    if grid is not None:
        before = grid.name
        machine.keys_to("Lunar calendar", "Right")
        if checks.wait_name(calendar, "canvas", r"(?!" + re.escape(before) + r"$).+") is None:
            checks.fail(f"the calendar's grid still reads '{before}' after Right")
        checks.told(renamed, "canvas", r"(?!" + re.escape(before) + r"$).+")
        if not grid.getState().contains(reader.pyatspi.STATE_FOCUSED):
            checks.fail("the calendar's grid does not have the focus")
    checks.tab_chain(machine, "Lunar calendar", calendar, [
        r"canvas '.+'", r"push button 'Month before'", r"combo box 'Month: \w+'", r"spin button 'Year'",
        r"push button 'Month after'", r"push button 'Today'"])

    say("Compare servers (Alt+P)")
    machine.keys_to("Orvale 2.0", "alt+p")
    compare = checks.window("Compare servers", [
        ("table", r"Servers compared", None),
        ("push button", r"Compare again", None),
        ("label", r".+", r"Verdict"),
    ])
    if checks.wait_name(compare, "label", r"1 of 1 server agrees: .*") is None:
        checks.fail("no verdict in Compare servers")
    # The table is one stop; the check box under it comes before the buttons.
    checks.tab_chain(machine, "Compare servers", compare, [
        r"table 'Servers compared'", r"check box 'Background checks compare all servers'",
        r"push button 'Compare again'", r"push button 'Set Time'", r"push button 'Clock history'",
        r"push button 'Close'"])
    checks.closes_on_escape(machine, "Compare servers")

    say("Clock history (Alt+H)")
    machine.keys_to("Orvale 2.0", "alt+h")
    checks.window("Clock history", [("chart", r"Offsets of this PC's clock", r"\d+ checks? from .*")])
    checks.closes_on_escape(machine, "Clock history")

    say("About (Alt+F1), closed with Escape")
    machine.keys_to("Orvale 2.0", "alt+F1")
    checks.window("About", [
        ("link", r"E-mail us", r"mailto:.+"),
        ("link", r".*Web", r"https?://.+"),
    ])
    machine.keys_to("About", "Escape")

    say("New server (Alt+Insert), closed with Escape")
    machine.keys_to("Orvale 2.0", "alt+Insert")
    checks.window("New server", [
        ("text", r"Server name", None),
        ("text", r"Server host name", r".*Time Protocol.*"),
        ("push button", r"Add", None),
        ("push button", r"Cancel", None),
    ])
    machine.keys_to("New server", "Escape")

    say("The alarm panel (Alt+A), confirmed with Enter")
    machine.keys_to("Orvale 2.0", "alt+a")
    checks.window("Orvale 2.0", [
        ("text", r"Alarm date", r"for example.*"),
        ("text", r"Alarm time", r"for example.*"),
        ("push button", r"when you set time please click here", None),
    ])
    machine.keys_to("Orvale 2.0", "Return")

    say("The clock window (the Menu key, then c): its labels read the time, the bell the alarm")
    machine.keys_to("Orvale 2.0", "Menu")
    time.sleep(0.5)
    # "Display &clock": the menu's one c.
    machine.xdotool("key", "c")
    clock = checks.window("Orvale clock", [
        ("label", r"\d\d:\d\d:\d\d", r"Time"),
        ("label", r"\d\d\.\d\d\.\d{4}", r"Date"),
        ("image", r"Alarm at 07:30:00, on", r".*every day.*"),
    ])
    first = checks.find(clock, "label", r"\d\d:\d\d:\d\d")
    if first is not None:
        shown = first.name
        if checks.wait_name(clock, "label", r"(?!" + re.escape(shown) + r"$)\d\d:\d\d:\d\d", 5) is None:
            checks.fail(f"the clock still reads {shown} after seconds")
        checks.told(renamed, "label", r"(?!" + re.escape(shown) + r"$)\d\d:\d\d:\d\d")

    say("Shift+F10 in the clock window opens the menu")
    opened = reader.listen("object:state-changed:showing")
    machine.keys_to("Orvale", "shift+F10")  # the clock's title
    try:
        desktop.wait_until(5, "the menu showing after Shift+F10 in the clock window", lambda: [
            e for e in opened() if e.detail1 and e.source.getRoleName() == "popup menu"], 0.1)
    except desktop.Failure as failure:
        checks.fail(str(failure))
    machine.xdotool("key", "Escape")

    say("The tray icon's menu (a right click on the icon, then Down)")
    icon = tray_icon(machine)
    if icon is None:
        checks.fail("no tray icon in the tray")
        return
    # A pop-up menu is no window of the program's tree: a screen reader
    # meets it through its events, as here.
    shown = reader.listen("object:state-changed:showing", "object:state-changed:focused")
    x, y = icon
    machine.xdotool("mousemove", str(x), str(y), "click", "3")
    time.sleep(0.5)
    machine.xdotool("key", "Down")
    menus = lambda: [e.source for e in shown() if e.detail1 and e.source.getRoleName() == "popup menu"]
    focused = lambda: [e.source.name for e in shown() if e.detail1 and e.type.endswith("focused")]
    try:
        desktop.wait_until(10, "tray menu and its focused item on the accessibility bus",
                           lambda: menus() and focused())
    except desktop.Failure as failure:
        checks.fail(str(failure))
        return
    menu = menus()[-1]
    if checks.dumping:
        dump(reader, menu)
    if focused()[-1] != "Get time":
        checks.fail(f"the tray menu's first item reads '{focused()[-1]}', not 'Get time'")
    items = [node.name for _, node in reader.walk(menu) if "menu item" in node.getRoleName()]
    for caption in ("Get time", "Display clock", "Close", "About"):
        if caption not in items:
            checks.fail(f"the tray menu has no item '{caption}' (items: {items})")
    for fault in unnamed(reader, menu):
        checks.fail(f"no name: {fault}")
    say(f"tray menu '{menu.name}': {len(items)} items")
    machine.xdotool("key", "Escape")


def tray_steps(machine, reader, checks):
    """The tray icon through a panel of the desktops' kind: a tray host on
    the session bus, to which the program hands its tooltip and menu."""
    import tray_host

    say("Restarted beside a tray host on the session bus (a panel's StatusNotifierWatcher)")
    host = tray_host.TrayHost()
    try:
        machine.start_orvale()
        desktop.wait_until(30, "tray icon registered with the tray host", lambda: reader.pump() or host.items)
        item = host.items[0]
        moon = r"Moon \d{1,3}%, wa(x|n)ing\. .+"

        def tooltip():
            reader.pump()
            title, text = host.tooltip(item)
            return (title, text) if re.fullmatch(moon, title + text, re.S) else None

        try:
            title, text = desktop.wait_until(10, "moon's tooltip on the tray icon", tooltip, 0.2)
            say(f"tray tooltip: '{title}' '{text}'")
        except desktop.Failure as failure:
            checks.fail(f"{failure}: it reads {host.tooltip(item)}")
        labels = host.menu_labels(item)
        for caption in ("Get time", "Display clock", "Close", "About", "PC speaker"):
            if caption not in labels:
                checks.fail(f"the tray icon's menu has no '{caption}' (it has {labels})")
        say(f"tray icon's menu: {len(labels)} items")
        # Restarted in clock mode: the clock window reads its time.
        checks.window("Orvale clock", [("label", r"\d\d:\d\d:\d\d", r"Time")])
    finally:
        host.close()


def tray_icon(machine):
    """The middle of the program's icon in the tray panel, or None."""
    tree = machine._run(["xwininfo", "-root", "-tree"]).decode(errors="replace")
    inside, depth = False, 0
    for line in tree.splitlines():
        indent = len(line) - len(line.lstrip())
        if '("panel" "trayer")' in line:
            inside, depth = True, indent
            continue
        if inside and indent <= depth:
            inside = False
        if inside and '("orvale" ' in line:
            match = re.search(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
            if match:
                w, h, x, y = map(int, match.groups())
                return x + w // 2, y + h // 2
    return None


def main():
    # A runner that ends the checks (a time-out, a cancelled build) sends
    # SIGTERM: leave through the finally blocks, which take the desktop down.
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, lambda signo, frame: sys.exit(128 + signo))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    return run(os.path.abspath(args[0]), "--dump" in sys.argv, "--keep" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
