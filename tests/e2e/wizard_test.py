#!/usr/bin/python3 -B
"""The wizard end to end, as a user drives it: the real program on a private desktop.

    wizard_test.py <build/pellatin> <build/tests/simulateddevices>
"""

import os
import shutil
import sys
import tempfile
import unittest

from desktop import DEADLINE_SECONDS, Desktop, Screen, SimulatedDevices

DEVICE_PAGE = "Select The Device To Program"
CORVEX_TITLE = "Programming The QOR Corvex\u2122"
QOR4710_TITLE = " Programming The QOR4710 \u00ae"


def load_file(revision, command, code):
    """A load file with its blocks in the order the program reads them."""
    return (b"<REVISION>\r\n" + revision + b"<REVISION END>\r\n"
            + b"<DEVICE SETUP>\r\n" + b"115200,n,8,1" + b"<END DEVICE SETUP>\r\n"
            + b"<COMMAND STRING>\r\n" + command + b"<END COMMAND STRING>\r\n"
            + b"<CODE>\r\n" + code)


class Wizard(unittest.TestCase):
    program_path = None
    devices_tool = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pellatin-loadfiles-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.code = bytes(range(256)) * 9
        for name, command in (("QORC0001.HEX", b"ERASE ALL"), ("QOR40001.HEX", b"")):
            with open(os.path.join(self.folder, name), "wb") as file:
                file.write(load_file(b"Revision 1.0 of " + name.encode(), command, self.code))

        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.devices = SimulatedDevices(self.devices_tool, 2)
        self.addCleanup(self.devices.close)
        self.program = self.desktop.start([self.program_path], cwd=self.folder,
                                          env={"PELLATIN_PORTS": ":".join(self.devices.paths)})
        self.screen = Screen(self.desktop, self.desktop.application(self.program.pid))

    def click(self, name):
        self.screen.click(self.screen.find(name, "push button"))

    def sees(self, text):
        self.screen.find(text, "label")

    def buttons(self):
        return sorted(self.screen.names("push button"))

    def choose_device(self, name, title):
        self.sees(DEVICE_PAGE)
        self.click(name)
        self.sees(title)
        self.screen.wait_until_gone(DEVICE_PAGE)
        self.assertEqual(self.buttons(), ["BACK", "EXIT", "NEXT"])

    def exits(self):
        self.click("EXIT")
        self.assertEqual(self.program.wait(DEADLINE_SECONDS), 0)

    def test_chooses_each_device_in_turn_and_exits(self):
        self.sees(DEVICE_PAGE)
        self.assertEqual(self.buttons(), ["EXIT", "QOR 4710", "QOR Corvex"])
        self.choose_device("QOR Corvex", CORVEX_TITLE)
        self.click("BACK")
        self.choose_device("QOR 4710", QOR4710_TITLE)
        self.exits()


if __name__ == "__main__":
    Wizard.program_path, Wizard.devices_tool = (os.path.abspath(path) for path in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
