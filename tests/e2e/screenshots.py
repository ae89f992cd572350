#!/usr/bin/python3 -B
"""Screenshots of the pages, taken from the real program on a private desktop:

    screenshots.py <build/pellatin> <build/tests/simulateddevices> <build/tests/grabscreen> <folder>
"""

import os
import sys
import tempfile

from desktop import wait_for
from wizard import CORVEX_TITLE, DEVICE_PAGE, Session


class Camera:
    def __init__(self, user, grabscreen, folder):
        self.user = user
        self.grabscreen = grabscreen
        self.folder = folder

    def _grab(self, file):
        # The page and any message form over it, which lies within the page.
        page = max(self.user.screen.windows(), key=lambda window: self.user.screen.extents(window)[2])
        x, y, width, height = self.user.screen.extents(page)
        self.user.desktop.run([self.grabscreen, file, str(x), str(y), str(width), str(height)])
        with open(file, "rb") as picture:
            return picture.read()

    def shoot(self, name):
        """Saves the screen once two grabs in a row agree: the window has been painted."""
        file = os.path.join(self.folder, name + ".png")
        with tempfile.TemporaryDirectory() as scratch:
            previous = [None]

            def settled():
                now = self._grab(os.path.join(scratch, "grab.png"))
                same = now == previous[0]
                previous[0] = now
                return same

            wait_for(f"the screen to settle for {name}", settled)
        with open(file, "wb") as picture:
            picture.write(previous[0])
        print(file)


def main(program, devices_tool, grabscreen, folder):
    os.makedirs(folder, exist_ok=True)
    user = Session(program, devices_tool)
    try:
        camera = Camera(user, grabscreen, folder)
        user.sees(DEVICE_PAGE)
        user.point_at("QOR Corvex")
        user.sees("QOR Corvex\u2122")
        camera.shoot("seldev")
        user.choose_device("QOR Corvex", CORVEX_TITLE)
        camera.shoot("selfile")
    finally:
        user.close()


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*(os.path.abspath(path) for path in sys.argv[1:5]))
