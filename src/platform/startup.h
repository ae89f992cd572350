#pragma once

namespace platform {

// Before the application object exists: the pages place themselves, which
// Wayland does not allow, so a Wayland session runs them through XWayland
// unless the user chose a platform.
void chooseWindowSystem();

} // namespace platform
