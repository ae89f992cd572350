"""One run of the program as a user meets it: load files in its working folder,
two simulated devices as its ports 1 and 2, and the user's hand and ears."""

import os
import shutil
import tempfile

from desktop import DEADLINE_SECONDS, Screen, SimulatedDevices, stop, wait_for

DEVICE_PAGE = "Select The Device To Program"
CORVEX_TITLE = "Programming The QOR Corvex\u2122"
QOR4710_TITLE = " Programming The QOR4710 \u00ae"

# More than one chunk of 512, every byte value, and a last chunk cut short.
CODE = bytes(range(256)) * 9
COMMAND = b"ERASE ALL"
DEVICE_SETUP = b"Flash 512 KiB\r\nClock 16 MHz"
FLASH_CLEAR = b"FLASH CLEAR"


def load_file(name, code):
    """A load file as the devices' tools write them: a block a line, the code at the end."""
    return (b"<REVISION>\r\nRelease 1.0 of " + name.encode() + b"\r\n<REVISION END>\r\n"
            + b"<DEVICE SETUP>\r\n" + DEVICE_SETUP + b"\r\n<END DEVICE SETUP>\r\n"
            + b"<COMMAND STRING>\r\n" + COMMAND + b"\r\n<END COMMAND STRING>\r\n"
            + b"<CODE>\r\n" + code)


class Session:
    """The program started on a desktop; close() ends everything it started.

    load_files maps each file's name to its code section; folder is the working folder
    to make (it must not exist yet), by default one in a fresh temporary folder."""

    LOAD_FILES = {"QORC0001.HEX": CODE, "QOR40001.HEX": CODE}

    def __init__(self, desktop, program, devices_tool, load_files=None, folder=None):
        self.desktop = desktop
        self._cleanups = []
        try:
            if folder is None:
                scratch = tempfile.mkdtemp(prefix="pellatin-")
                self._cleanups.append(lambda: shutil.rmtree(scratch, ignore_errors=True))
                folder = os.path.join(scratch, "loadfiles")
            os.mkdir(folder)
            self._cleanups.append(lambda: shutil.rmtree(folder, ignore_errors=True))
            self.folder = folder
            for name, code in (load_files or self.LOAD_FILES).items():
                with open(os.path.join(self.folder, name), "wb") as file:
                    file.write(load_file(name, code))
            self.devices = SimulatedDevices(devices_tool, 2)
            self._cleanups.append(self.devices.close)
            self.program = desktop.start(
                [program], cwd=self.folder, env={"PELLATIN_PORTS": ":".join(self.devices.paths)})
            self._cleanups.append(lambda: stop(self.program))
            self.screen = Screen(self.desktop, self.desktop.application(self.program.pid))
        except BaseException:
            self.close()
            raise

    def close(self):
        while self._cleanups:
            self._cleanups.pop()()

    def click(self, name):
        self.screen.click(self.screen.find(name, "push button"))

    def point_at(self, name):
        self.screen.point_at(self.screen.find(name, "push button"))

    def sees(self, text):
        self.screen.find(text, "label")

    def buttons(self):
        return sorted(self.screen.names("push button"))

    def enabled(self, name):
        return self.screen.has_state(self.screen.find(name, "push button"),
                                     self.desktop.atspi.StateType.ENABLED)

    def buttons_come_back(self):
        """Waits until PROGRAM, BACK and EXIT take clicks again."""
        for name in ("PROGRAM", "BACK", "EXIT"):
            wait_for(f"{name} to be enabled again", lambda: self.enabled(name))

    def choose_device(self, name, title):
        self.sees(DEVICE_PAGE)
        self.click(name)
        self.sees(title)
        self.screen.wait_until_gone(DEVICE_PAGE)

    def _chooses_item(self, name):
        item = self.screen.find(name, "list item")
        self.screen.click(item)
        wait_for(f"{name} to be selected",
                 lambda: self.screen.has_state(item, self.desktop.atspi.StateType.SELECTED))

    def chooses_file(self, name):
        self._chooses_item(name)

    def files_listed(self):
        """The entries of the file list; the folder list's entries are indented paths."""
        return [name for name in self.screen.names("list item")
                if name.upper().endswith(".HEX") and not name.startswith(" ")]

    def chooses_port(self, number):
        self._chooses_item(f"Com:{number:4d}")

    def ports_listed(self):
        return [name for name in self.screen.names("list item") if name.startswith("Com:")]

    def texts(self):
        """What the text boxes show, in the order a screen reader reads them."""
        return [self.screen.text(node) for (role, _, node) in self.screen.heard()
                if role == "text"]

    def message(self, seconds=DEADLINE_SECONDS):
        """The two lines of the message form on the screen, once one shows."""

        def lines():
            for window in self.screen.windows():
                heard = self.screen.heard(window)
                if ("push button", "OK") in [(role, name) for (role, name, _) in heard]:
                    labels = [node for (role, _, node) in heard if role == "label"]
                    labels.sort(key=lambda node: self.screen.extents(node)[1])
                    return [label.get_name() for label in labels]
            return None

        return wait_for("a message form", lines, seconds)

    def acknowledges(self):
        """OK on the message form; waits until it has gone."""
        self.click("OK")
        self.screen.wait_until_gone("OK")

    def programs(self, device, expected):
        """PROGRAM, then waits through the run: "100 %" with the buttons held in the final
        pause, every byte at the device, then "0%" and the buttons back. Returns what the
        device received."""
        self.click("PROGRAM")
        wait_for("100 % with PROGRAM held",
                 lambda: "100 %" in self.screen.names("label") and not self.enabled("PROGRAM"),
                 seconds=DEADLINE_SECONDS * 2)
        wait_for(f"device {device} to receive {len(expected)} bytes",
                 lambda: len(self.devices.received(device)) >= len(expected))
        self.sees("0%")
        self.buttons_come_back()
        return self.devices.received(device)

    def ended(self):
        """The program's exit status, once it has ended."""
        return self.program.wait(DEADLINE_SECONDS)
