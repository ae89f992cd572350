#!/usr/bin/python3 -B
"""Screenshots of the pages, taken from the real program on a private desktop:

    screenshots.py <build/pellatin> <build/tests/simulateddevices> <build/tests/grabscreen> <folder>
"""

import os
import sys
import tempfile

from desktop import Desktop, wait_for
from wizard import CORVEX_TITLE, DEVICE_PAGE, Session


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
    desktop = Desktop()
    user = Session(desktop, program, devices_tool)
    try:
        camera = Camera(user, grabscreen, folder)
        user.sees(DEVICE_PAGE)
        user.point_at("QOR Corvex")
        user.sees("QOR Corvex\u2122")
        camera.shoot("seldev")
        user.choose_device("QOR Corvex", CORVEX_TITLE)
        user.click("NEXT")
        user.sees(" No file selected.")
        camera.shoot("message")
        user.click("OK")
        user.screen.wait_until_gone(" No file selected.")
        user.chooses_file("QORC0001.HEX")
        camera.shoot("selfile")
        user.click("NEXT")
        user.chooses_port(1)
        camera.shoot("selcom")
        user.click("NEXT")
        user.screen.find("PROGRAM", "push button")
        camera.shoot("program")
    finally:
        user.close()
        desktop.close()


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*(os.path.abspath(path) for path in sys.argv[1:5]))
