"""One run of the program as a user meets it: load files in its working folder,
two simulated devices as its ports 1 and 2, and the user's hand and ears."""

import os
import shutil
import tempfile

from desktop import DEADLINE_SECONDS, Screen, SimulatedDevices, stop

DEVICE_PAGE = "Select The Device To Program"
CORVEX_TITLE = "Programming The QOR Corvex\u2122"
QOR4710_TITLE = " Programming The QOR4710 \u00ae"


def load_file(revision, setup, command, code):
    """A load file as the devices' tools write them: a block a line, the code at the end."""
    return (b"<REVISION>\r\n" + revision + b"\r\n<REVISION END>\r\n"
            + b"<DEVICE SETUP>\r\n" + setup + b"\r\n<END DEVICE SETUP>\r\n"
            + b"<COMMAND STRING>\r\n" + command + b"\r\n<END COMMAND STRING>\r\n"
            + b"<CODE>\r\n" + code)


class Session:
    """The program started on a desktop; close() ends everything it started."""

    # More than one chunk of 512, every byte value, and a last chunk cut short.
    CODE = bytes(range(256)) * 9
    COMMAND = b"ERASE ALL"
    LOAD_FILES = ("QORC0001.HEX", "QOR40001.HEX")

    def __init__(self, desktop, program, devices_tool):
        self.desktop = desktop
        self._cleanups = []
        try:
            scratch = tempfile.mkdtemp(prefix="pellatin-")
            self._cleanups.append(lambda: shutil.rmtree(scratch, ignore_errors=True))
            self.folder = os.path.join(scratch, "loadfiles")
            os.mkdir(self.folder)
            for name in self.LOAD_FILES:
                with open(os.path.join(self.folder, name), "wb") as file:
                    file.write(load_file(b"Release 1.0 of " + name.encode(), b"Flash 512 KiB",
                                         self.COMMAND, self.CODE))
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

    def choose_device(self, name, title):
        self.sees(DEVICE_PAGE)
        self.click(name)
        self.sees(title)
        self.screen.wait_until_gone(DEVICE_PAGE)

    def ended(self):
        """The program's exit status, once it has ended."""
        return self.program.wait(DEADLINE_SECONDS)
