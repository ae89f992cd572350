#pragma once

namespace platform {

// Lets a screen reader meet each TextBox as a read-only text whose text is what the box
// shows. Calls after the first do nothing.
void installTextBoxAccessibility();

} // namespace platform
