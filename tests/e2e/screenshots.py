#!/usr/bin/python3 -B
"""Screenshots of the pages, taken from the real program on a private desktop:

    screenshots.py <build/pellatin> <build/tests/simulateddevices> <build/tests/grabscreen> <folder>
"""

import contextlib
import os
import sys
import tempfile

from desktop import Desktop, wait_for
from wizard import COMMAND, CORVEX_TITLE, DEVICE_PAGE, FLASH_CLEAR, Session

# A plain folder of the kind a technician keeps load files in, the same in every
# picture; it must not exist yet.
WORKING_FOLDER = os.path.join(tempfile.gettempdir(), "loadfiles")
# Twice what the pseudo-terminal holds, so that the run shows its progress for long.
LARGE_CODE = bytes(range(256)) * 160
LOAD_FILES = {name: LARGE_CODE for name in ("QORC0101.HEX", "QORC0102.HEX", "QORC0110.HEX",
                                            "QOR40101.HEX", "QOR40102.HEX")}
# A chunk of 512 in about two seconds: time enough for two grabs that agree.
SLOW_DEVICE_BYTES_PER_SECOND = 250


class Camera:
    def __init__(self, user, grabscreen, folder):
        self.user = user
        self.grabscreen = grabscreen
        self.folder = folder

    def _grab(self):
        # The page, and a message form over it, which lies within the page.
        screen = self.user.screen
        page = max(screen.windows(), key=lambda window: screen.extents(window)[2])
        x, y, width, height = screen.extents(page)
        with tempfile.NamedTemporaryFile(suffix=".png") as file:
            self.user.desktop.run([self.grabscreen, file.name, str(x), str(y), str(width),
                                   str(height)])
            return file.read()

    def shoot(self, name):
        """Saves the page once two grabs in a row agree: the window has been painted."""
        grabs = []

        def settled():
            grabs.append(self._grab())
            return len(grabs) > 1 and grabs[-1] == grabs[-2]

        wait_for(f"the screen to settle for {name}", settled)
        file = os.path.join(self.folder, name + ".png")
        with open(file, "wb") as picture:
            picture.write(grabs[-1])
        print(file)


def main(program, devices_tool, grabscreen, folder):
    os.makedirs(folder, exist_ok=True)
    with contextlib.ExitStack() as cleanups:
        desktop = Desktop()
        cleanups.callback(desktop.close)
        user = Session(desktop, program, devices_tool, LOAD_FILES, WORKING_FOLDER)
        cleanups.callback(user.close)
        camera = Camera(user, grabscreen, folder)
        user.sees(DEVICE_PAGE)
        user.point_at("QOR Corvex")
        user.sees("QOR Corvex\u2122")
        camera.shoot("seldev")
        user.choose_device("QOR Corvex", CORVEX_TITLE)
        user.click("NEXT")
        user.sees(" No file selected.")
        camera.shoot("message")
        user.acknowledges()
        user.chooses_file("QORC0102.HEX")
        camera.shoot("selfile")
        user.click("NEXT")
        user.chooses_port(1)
        camera.shoot("selcom")
        user.click("NEXT")
        # A slow device keeps the run mid-way once the pseudo-terminal is full.
        user.devices.answer(1, COMMAND, FLASH_CLEAR)
        user.devices.read_rate(1, SLOW_DEVICE_BYTES_PER_SECOND)
        user.click("PROGRAM")
        wait_for("the run to be under way", lambda: under_way(user.screen.names("label")))
        camera.shoot("program")


def under_way(labels):
    """Whether the progress shows a percentage between 0 and 100."""
    return any(label.endswith(" %") and label[:-2].isdigit() and 0 < int(label[:-2]) < 100
               for label in labels)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*(os.path.abspath(path) for path in sys.argv[1:5]))
