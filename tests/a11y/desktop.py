"""A desktop of its own for the accessibility checks: Xvfb, a private D-Bus
session bus, the accessibility bus (at-spi-bus-launcher), a window manager
and a tray host, and the tray program started on them with fresh settings,
its clock read-only. Nothing of the caller's session is used.
"""

import os
import random
import shutil
import signal
import subprocess
import tempfile
import time

LAUNCHER_PLACES = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
TOOLS = ("Xvfb", "xdpyinfo", "xprop", "xwininfo", "dbus-daemon", "xdotool", "openbox", "trayer")


class Skip(Exception):
    """What is missing to run the checks here."""


class Failure(Exception):
    pass


def launcher():
    for place in LAUNCHER_PLACES:
        if os.access(place, os.X_OK):
            return place
    return None


def missing():
    """Why the checks cannot run here, or None."""
    absent = [tool for tool in TOOLS if shutil.which(tool) is None]
    if launcher() is None:
        absent.append("at-spi-bus-launcher (at-spi2-core)")
    try:
        import gi  # noqa: F401

        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError):
        absent.append("pyatspi (python3-pyatspi)")
    return ", ".join(absent) if absent else None


def wait_until(seconds, what, probe, pause=0.1):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {seconds} s")
        time.sleep(pause)


class Desktop:
    def __init__(self, program, keep=False):
        self.program = program
        self.keep = keep
        self.work = tempfile.mkdtemp(prefix="orvale-a11y.")
        self.runtime = os.path.join(self.work, "runtime")
        self.config = os.path.join(self.work, "config")
        self.home = os.path.join(self.work, "home")
        for folder in (self.runtime, self.config, self.home):
            os.makedirs(folder, mode=0o700)
        self.processes = []
        self.orvale = None
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "LANG": "C.UTF-8",
        }

    def log(self, name):
        return open(os.path.join(self.work, name + ".log"), "ab")

    def spawn(self, name, argv, **kwargs):
        process = subprocess.Popen(
            argv, env=self.env, stdout=self.log(name), stderr=subprocess.STDOUT, start_new_session=True, **kwargs
        )
        self.processes.append(process)
        return process

    def start(self):
        self._start_x()
        self._start_session_bus()
        # The accessibility bus, the address of which the program and the
        # reader ask the session bus for (org.a11y.Bus).
        self.spawn("at-spi-bus-launcher", [launcher(), "--launch-immediately"])
        self.spawn("openbox", ["openbox", "--sm-disable"])
        wait_until(10, "window manager", lambda: b"window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))
        self.spawn(
            "trayer",
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "22",
             "--SetDockType", "true"],
        )
        wait_until(10, "tray panel", lambda: b'"trayer"' in self._run(["xwininfo", "-root", "-tree"]))
        os.environ.update(
            {k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")}
        )

    def _run(self, argv):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return b""

    def _start_x(self):
        # A display number of its own, away from those a desktop or the
        # end-to-end run take.
        numbers = list(range(200, 900))
        random.shuffle(numbers)
        for number in numbers[:20]:
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            xvfb = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                stdout=self.log("xvfb"), stderr=subprocess.STDOUT, start_new_session=True,
            )
            deadline = time.monotonic() + 10
            while xvfb.poll() is None and time.monotonic() < deadline:
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.processes.append(xvfb)
                    self.env["DISPLAY"] = f":{number}"
                    wait_until(10, "X server", lambda: subprocess.run(
                        ["xdpyinfo"], env=self.env, capture_output=True).returncode == 0)
                    return
                time.sleep(0.05)
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait()
        raise Failure("no X server could be started (see xvfb.log)")

    def _start_session_bus(self):
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.runtime, "bus")],
            env=self.env, stdout=subprocess.PIPE, stderr=self.log("dbus"), start_new_session=True,
        )
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_orvale(self, settings="", servers=""):
        if settings:
            with open(os.path.join(self.config, "OV_INI.ini"), "w") as f:
                f.write(settings)
        if servers:
            with open(os.path.join(self.config, "ServersList.INI"), "w") as f:
                f.write(servers)
        env = dict(self.env)
        env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "ORVALE_CLOCK": "readonly", "QT_QPA_PLATFORM": "xcb"})
        self.orvale = subprocess.Popen(
            [self.program, "--config-dir", self.config], env=env, stdout=self.log("orvale"),
            stderr=subprocess.STDOUT, start_new_session=True,
        )
        return self.orvale

    def stop_orvale(self):
        """Ends the program as the desktop's session end does (SIGTERM, which
        closes it with saving); its exit status."""
        self.orvale.terminate()
        try:
            return self.orvale.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 15 s of SIGTERM")
        finally:
            if self.orvale.poll() is None:
                self.orvale.kill()
                self.orvale.wait()

    # X input, through XTEST as a user's keys go.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=False, capture_output=True, timeout=15)

    def window(self, title):
        out = self._run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"])
        ids = out.split()
        return ids[0].decode() if ids else None

    def keys_to(self, title, *keys):
        window = wait_until(10, f"window '{title}'", lambda: self.window(title))
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def stop(self):
        # Each process group on its own: one that is gone or slow leaves the
        # others to be ended all the same.
        processes = ([self.orvale] if self.orvale else []) + self.processes[::-1]
        for process in processes:
            self._signal(process, signal.SIGTERM)
        for process in processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._signal(process, signal.SIGKILL)
                process.wait()
        if self.keep:
            print(f"a11y: kept {self.work}")
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    @staticmethod
    def _signal(process, number):
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    def tail(self, name, lines=20):
        try:
            with open(os.path.join(self.work, name + ".log"), "rb") as f:
                return b"".join(f.readlines()[-lines:]).decode(errors="replace")
        except OSError:
            return ""
