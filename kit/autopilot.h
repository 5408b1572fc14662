#pragma once
// A test-only driver for running the whole program unattended. It is off
// unless the environment variable AIS_TEST_AUTOPILOT is set; then every
// message box is noted on standard error ("autopilot: box <caption>") and
// accepted with its default button once it shows, the wait box and the frame
// are noted likewise, and when the frame has been shown the menu item whose
// text is the variable's value (e.g. "Exit / Salir") is triggered.

class QDialog;
class QMessageBox;

namespace kit {
class TMdiFrame;
}

namespace kit::autopilot {

bool enabled();
void boxShown(QMessageBox* box);
void waitBoxShown(QDialog* box);
void frameShown(TMdiFrame* frame);

}  // namespace kit::autopilot
