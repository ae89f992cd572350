#!/usr/bin/python3 -B
"""The wizard end to end, as a user drives it: the real program on a private desktop.

    wizard_test.py <build/pellatin> <build/tests/simulateddevices> [Wizard.test_name ...]
"""

import os
import sys
import unittest

from desktop import Desktop
from wizard import CORVEX_TITLE, DEVICE_PAGE, QOR4710_TITLE, Session


class Wizard(unittest.TestCase):
    """Each scenario starts the program afresh, with fresh devices and load files."""

    program = None
    devices_tool = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.addClassCleanup(cls.desktop.close)

    def setUp(self):
        self.user = Session(self.desktop, self.program, self.devices_tool)
        self.addCleanup(self.user.close)

    def test_chooses_each_device_in_turn_and_exits(self):
        user = self.user
        user.sees(DEVICE_PAGE)
        self.assertEqual(user.buttons(), ["EXIT", "QOR 4710", "QOR Corvex"])
        user.choose_device("QOR Corvex", CORVEX_TITLE)
        self.assertEqual(user.buttons(), ["BACK", "EXIT", "NEXT"])
        user.click("BACK")
        user.choose_device("QOR 4710", QOR4710_TITLE)
        user.click("EXIT")
        self.assertEqual(user.ended(), 0)


if __name__ == "__main__":
    Wizard.program, Wizard.devices_tool = (os.path.abspath(path) for path in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
