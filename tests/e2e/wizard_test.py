#!/usr/bin/python3 -B
"""The wizard end to end, as a user drives it: the real program on a private desktop.

    wizard_test.py <build/pellatin> <build/tests/simulateddevices> [Wizard | Failures ...]
"""

import os
import sys
import unittest

from desktop import DEADLINE_SECONDS, Desktop, wait_for
from wizard import (CODE, COMMAND, CORVEX_TITLE, DEVICE_PAGE, FLASH_CLEAR, QOR4710_TITLE,
                    Session)

FILE_UNAVAILABLE = [" The selected file is unavailable.", " Please select another file."]
TRANSFER_ERROR = ["File transfer error.", "Programming terminated."]
NO_REPLY = ["QOR Corvex com failed.", "Programming terminated."]
WAITING_FOR_REPLY = "... Waiting For A Reply From The QOR Corvex ..."
# The reply wait gives up at its 60th tick of a second.
REPLY_WAIT_SECONDS = 60

program = None
devices_tool = None
desktop = None


def setUpModule():
    global desktop
    desktop = Desktop()
    unittest.addModuleCleanup(desktop.close)


class Scenario(unittest.TestCase):
    """Each scenario starts the program afresh, with fresh devices and load files."""

    load_files = None

    def setUp(self):
        self.user = Session(desktop, program, devices_tool, self.load_files)
        self.addCleanup(self.user.close)

    def goes_to_program_page(self, port):
        user = self.user
        user.click("NEXT")
        wait_for("both ports listed", lambda: user.ports_listed() == ["Com:   1", "Com:   2"])
        user.chooses_port(port)
        user.click("NEXT")
        user.screen.find("PROGRAM", "push button")

    def meets(self, message):
        """The message form says these two lines; OK closes it."""
        self.assertEqual(self.user.message(), message)
        self.user.acknowledges()


class Wizard(Scenario):
    def test_programs_each_device_in_turn_and_exits(self):
        user = self.user
        user.sees(DEVICE_PAGE)
        self.assertEqual(user.buttons(), ["EXIT", "QOR 4710", "QOR Corvex"])

        user.choose_device("QOR Corvex", CORVEX_TITLE)
        self.assertEqual(user.buttons(), ["BACK", "EXIT", "NEXT"])
        self.assertEqual(user.files_listed(), ["QORC0001.HEX"])
        user.chooses_file("QORC0001.HEX")
        self.assertEqual(user.texts(), ["Release 1.0 of QORC0001.HEX\n<REVISION END>"])
        self.goes_to_program_page(1)
        self.assertEqual(user.texts(), ["Release 1.0 of QORC0001.HEX <REVISION END>",
                                        "Flash 512 KiB\nClock 16 MHz\n"])
        self.assertEqual(user.screen.names("label").count("0 %"), 1)
        user.devices.answer(1, COMMAND, FLASH_CLEAR)
        received = user.programs(1, COMMAND + CODE + b"?")
        self.assertEqual(received[:-1], COMMAND + CODE, "command text, code section")
        self.assertEqual(len(received), len(COMMAND + CODE) + 1, "one filler character")
        self.assertEqual(user.devices.line(1), "9600 8n1")

        user.click("BACK")
        user.screen.wait_until_gone("PROGRAM")
        user.click("BACK")
        user.sees("Select The File To Down Load")
        user.click("BACK")
        user.choose_device("QOR 4710", QOR4710_TITLE)
        self.assertEqual(user.files_listed(), ["QOR40001.HEX"])
        user.chooses_file("QOR40001.HEX")
        self.goes_to_program_page(2)
        self.assertIn("Release 1.0 of QOR40001.HEX", user.texts()[0])
        received = user.programs(2, CODE + b"?")
        self.assertEqual(received[:-1], CODE, "no command text for the QOR 4710")
        self.assertEqual(len(received), len(CODE) + 1, "one filler character")
        self.assertEqual(user.devices.line(2), "115200 8n1")

        user.click("EXIT")
        self.assertEqual(user.ended(), 0)


class Failures(Scenario):
    # A code section far larger than the pseudo-terminal holds (about 20 KB), so that
    # the transfer is under way when the adapter is pulled.
    LARGE_CODE = bytes(range(256)) * 256
    load_files = {"QORC0001.HEX": LARGE_CODE, "QORC0002.HEX": CODE, "QORC0003.HEX": CODE}

    def test_each_failure_ends_in_its_message_and_the_program_goes_on(self):
        user = self.user
        user.choose_device("QOR Corvex", CORVEX_TITLE)

        # The file deleted after it was chosen: on the file page's NEXT ...
        user.chooses_file("QORC0003.HEX")
        os.remove(os.path.join(user.folder, "QORC0003.HEX"))
        user.click("NEXT")
        self.meets(FILE_UNAVAILABLE)
        user.sees("Select The File To Down Load")

        # ... and at PROGRAM: the port opens and closes with nothing sent.
        user.chooses_file("QORC0002.HEX")
        self.goes_to_program_page(1)
        os.remove(os.path.join(user.folder, "QORC0002.HEX"))
        user.click("PROGRAM")
        self.meets(FILE_UNAVAILABLE)
        user.buttons_come_back()
        user.sees("0 %")
        self.assertEqual(user.devices.received(1), b"")

        user.click("BACK")
        user.screen.wait_until_gone("PROGRAM")
        user.click("BACK")
        user.chooses_file("QORC0001.HEX")
        self.goes_to_program_page(1)

        # A port another program holds.
        with user.devices.held(1):
            user.click("PROGRAM")
            self.meets(TRANSFER_ERROR)
            user.buttons_come_back()
        self.assertEqual(user.devices.received(1), b"")

        # A device that never answers: the status line blinks until the 60th tick.
        user.click("PROGRAM")
        user.sees(WAITING_FOR_REPLY)
        self.assertEqual(user.message(seconds=REPLY_WAIT_SECONDS + DEADLINE_SECONDS), NO_REPLY)
        self.assertNotIn(WAITING_FOR_REPLY, user.screen.names("label"))
        user.acknowledges()
        user.buttons_come_back()
        user.sees("0%")
        self.assertEqual(user.devices.received(1), COMMAND, "the command text, no code")

        # The adapter pulled mid-transfer.
        user.devices.answer(1, COMMAND, FLASH_CLEAR)
        user.devices.vanish_after(1, 2 * len(COMMAND) + 300)
        user.click("PROGRAM")
        self.meets(TRANSFER_ERROR)
        user.buttons_come_back()
        user.sees("0%")
        self.assertEqual(user.devices.received(1), COMMAND + COMMAND + self.LARGE_CODE[:300])

        # The program goes on: the other port programs the whole file.
        user.click("BACK")
        wait_for("both ports listed", lambda: user.ports_listed() == ["Com:   1", "Com:   2"])
        user.chooses_port(2)
        user.click("NEXT")
        user.devices.answer(2, COMMAND, FLASH_CLEAR)
        received = user.programs(2, COMMAND + self.LARGE_CODE + b"?")
        self.assertEqual(received[:-1], COMMAND + self.LARGE_CODE)
        self.assertEqual(len(received), len(COMMAND + self.LARGE_CODE) + 1)

        user.click("EXIT")
        self.assertEqual(user.ended(), 0)


if __name__ == "__main__":
    program, devices_tool = (os.path.abspath(path) for path in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
