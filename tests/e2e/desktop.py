"""The real program on a private desktop, driven and read as a user with a screen reader would.

A private X server (Xvfb) and session bus carry the program; the accessibility bus
(AT-SPI) tells what is on the screen, xdotool moves and clicks the pointer from
outside the process, and simulated devices sit on pseudo-terminals named to the
program through PELLATIN_PORTS. Nothing here reaches into the program itself.
"""

import contextlib
import ctypes
import fcntl
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
import warnings

# Generous: a loaded machine may take seconds for what takes milliseconds alone.
DEADLINE_SECONDS = 30
POLL_SECONDS = 0.05
PR_SET_CHILD_SUBREAPER = 36


def wait_for(what, condition, seconds=DEADLINE_SECONDS):
    """Returns condition()'s first true result; fails once the deadline has passed."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what}")
        time.sleep(POLL_SECONDS)


def read_line(descriptor, what, seconds=DEADLINE_SECONDS):
    """One line from a child's pipe, within the deadline; read unbuffered, so that
    nothing behind the line waits in a buffer that select() cannot see."""
    deadline = time.monotonic() + seconds
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([descriptor], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise AssertionError(f"waited {seconds} s for {what}")
        byte = os.read(descriptor, 1)
        if not byte:
            break
        line += byte
    return line.decode().rstrip("\n")


def stop(process):
    """Ends a child we started, with its process group, reaps it and closes its pipes."""
    if process.poll() is None:
        _signal_group(process, signal.SIGTERM)
        try:
            process.wait(DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            _signal_group(process, signal.SIGKILL)
            process.wait()
    for pipe in (process.stdin, process.stdout):
        if pipe is not None:
            pipe.close()


class Desktop:
    """A private X server and session bus, with the accessibility bus on them.
    One to a process: libatspi stays with the first accessibility bus it finds."""

    _made = False

    def __init__(self):
        if Desktop._made:
            raise RuntimeError("one Desktop to a process; start the programs on it")
        Desktop._made = True
        self.folder = tempfile.mkdtemp(prefix="pellatin-desktop-")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self._children = []
        # The services the session bus starts outlive it by a moment: they come back
        # to us to be reaped, not to an init that may never reap them.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        try:
            display = self._start_x_server()
            self.env = {
                "PATH": "/usr/bin:/bin",
                "HOME": self.folder,
                "LANG": "C.UTF-8",
                "DISPLAY": display,
                "XDG_RUNTIME_DIR": runtime,
            }
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
            self._connect_accessibility()
        except BaseException:
            self.close()
            raise

    def _start_x_server(self):
        reader, writer = os.pipe()
        xvfb = self._start(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24",
                            "-nolisten", "tcp"], env={"PATH": "/usr/bin:/bin"},
                           pass_fds=[writer], stdout=subprocess.DEVNULL)
        os.close(writer)
        try:
            number = read_line(reader, "Xvfb to name its display")
        finally:
            os.close(reader)
        if not number:
            raise AssertionError(f"Xvfb did not start (status {xvfb.wait()})")
        return ":" + number

    def _start_session_bus(self):
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                           "--address=unix:dir=" + self.folder],
                          env=self.env, stdout=subprocess.PIPE)
        return read_line(bus.stdout.fileno(), "the session bus to give its address")

    def _connect_accessibility(self):
        # libatspi finds the accessibility bus through this process's environment;
        # nothing of a desktop session we may run in must lead it elsewhere.
        os.environ.clear()
        os.environ.update(self.env)
        warnings.filterwarnings("ignore", category=ImportWarning)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.atspi = Atspi
        Atspi.init()
        # Asking for the desktop starts the accessibility bus and its registry,
        # so that a program started next finds them.
        self.root = Atspi.get_desktop(0)
        self.root.set_cache_mask(Atspi.Cache.NONE)

    def _start(self, command, **options):
        options.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, start_new_session=True, **options)
        self._children.append(process)
        return process

    def start(self, command, cwd, env):
        """Starts a program on this desktop, seen by the accessibility bus."""
        environment = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.update(env)
        return self._start(command, cwd=cwd, env=environment, stderr=None)

    def application(self, pid):
        """The accessible application of a process, once it has come onto the bus."""

        def found():
            for i in range(self.root.get_child_count()):
                child = self.root.get_child_at_index(i)
                if child is not None and child.get_process_id() == pid:
                    return child
            return None

        return wait_for(f"process {pid} on the accessibility bus", found)

    def run(self, command):
        """Runs a tool on this desktop to its end."""
        subprocess.run(command, env=self.env, check=True, timeout=DEADLINE_SECONDS)

    def pointer(self):
        """Where the pointer is, (x, y) on the screen."""
        shown = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env,
                               check=True, timeout=DEADLINE_SECONDS, capture_output=True,
                               text=True).stdout
        place = dict(line.split("=", 1) for line in shown.split())
        return int(place["X"]), int(place["Y"])

    def point(self, x, y):
        # xdotool's --sync waits for the pointer to move, some 15 s in vain when it is
        # already there (a button in the same place on the next page).
        if self.pointer() != (x, y):
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def click(self, x, y):
        self.point(x, y)
        self.run(["xdotool", "click", "1"])

    def close(self):
        for child in reversed(self._children):
            stop(child)
        wait_for("the session's services to end", _reap_orphans)
        shutil.rmtree(self.folder, ignore_errors=True)


class Screen:
    """What a screen reader tells of one program: its showing windows and what they hold."""

    def __init__(self, desktop, application):
        self.desktop = desktop
        self.application = application
        self.atspi = desktop.atspi

    def has_state(self, node, state):
        try:
            return node.get_state_set().contains(state)
        except Exception:  # the object went while we looked: it has no state
            return False

    def _showing(self, node):
        return self.has_state(node, self.atspi.StateType.SHOWING)

    def windows(self):
        return [window for window in self._children(self.application) if self._showing(window)]

    def _children(self, node):
        try:
            return [node.get_child_at_index(i) for i in range(node.get_child_count())]
        except Exception:
            return []

    def heard(self, window=None):
        """(role, name, object) of everything showing, in the order a screen reader reads it;
        in one window, or in all."""
        said = []
        pending = [window] if window is not None else self.windows()
        while pending:
            node = pending.pop(0)
            try:
                said.append((node.get_role_name(), node.get_name(), node))
            except Exception:
                continue
            pending.extend(child for child in self._children(node) if self._showing(child))
        return said

    def find(self, name, role=None):
        """The one showing object with this name (and role), once there is exactly one."""

        def one():
            matches = [node for (node_role, node_name, node) in self.heard()
                       if node_name == name and (role is None or node_role == role)]
            return matches[0] if len(matches) == 1 else None

        return wait_for(f"one {role or 'object'} named {name!r} on the screen", one)

    def names(self, role=None):
        return [name for (node_role, name, _) in self.heard() if role is None or node_role == role]

    def text(self, node):
        """The text a text box shows."""
        return self.atspi.Text.get_text(node, 0, -1)

    def wait_until_gone(self, name):
        wait_for(f"{name!r} to leave the screen", lambda: name not in self.names())

    def extents(self, node):
        box = node.get_extents(self.atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    def centre(self, node):
        x, y, width, height = self.extents(node)
        return x + width // 2, y + height // 2

    def point_at(self, node):
        self.desktop.point(*self.centre(node))

    def click(self, node):
        self.desktop.click(*self.centre(node))


class SimulatedDevices:
    """The simulated devices, hosted by tests/tools/simulateddevices."""

    def __init__(self, tool, count):
        self._host = subprocess.Popen([tool, str(count)], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, start_new_session=True)
        self.paths = [read_line(self._host.stdout.fileno(), "a simulated device")
                      for _ in range(count)]

    def tell(self, command, *words):
        """Runs a command on a device (numbered from 1); bytes words are percent-encoded."""
        encoded = [word if isinstance(word, (str, int)) else _percent(word) for word in words]
        line = " ".join([command] + [str(word) for word in encoded]) + "\n"
        self._host.stdin.write(line.encode())
        self._host.stdin.flush()
        reply = read_line(self._host.stdout.fileno(), f"the simulated devices to {command}")
        if not reply.startswith("ok"):
            raise AssertionError(f"{command} {words}: {reply}")
        return reply[2:].strip()

    def answer(self, device, trigger, reply):
        self.tell("answer", device, trigger, reply)

    def line(self, device):
        """Speed and framing as the program had set the line when the last bytes came,
        e.g. "115200 8n1"."""
        return self.tell("line", device)

    def read_rate(self, device, bytes_per_second):
        """The device reads no faster than this; 0: as fast as bytes come."""
        self.tell("rate", device, bytes_per_second)

    def vanish_after(self, device, count):
        """The adapter is pulled once count bytes have come in all."""
        self.tell("vanishafter", device, count)

    @contextlib.contextmanager
    def held(self, device):
        """Another program holds the port meanwhile, with a lock on the device."""
        descriptor = os.open(self.paths[device - 1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
            yield
        finally:
            os.close(descriptor)

    def received(self, device):
        with tempfile.NamedTemporaryFile() as file:
            self.tell("save", device, file.name)
            return file.read()

    def close(self):
        self._host.stdin.close()
        try:
            self._host.wait(DEADLINE_SECONDS)
        finally:
            stop(self._host)


def _signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:  # it ended on its own meanwhile
        pass


def _reap_orphans():
    """True once no child is left; reaps those that have ended."""
    try:
        while os.waitpid(-1, os.WNOHANG)[0] != 0:
            pass
    except ChildProcessError:
        return True
    return False


def _percent(data):
    return "".join(chr(byte) if bytes([byte]).isalnum() else f"%{byte:02X}" for byte in data)
