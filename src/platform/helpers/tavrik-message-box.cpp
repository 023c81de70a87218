// tavrik-message-box CAPTION TEXT: the system service's message box, shown
// by a process of its own (platform/message_box_real.h). Exit code 0 once
// the box was shown and closed, 1 when none could be shown (the caller
// then writes the text on standard error), 2 for a wrong command line.
#include "platform/message_box_real.h"

// Memory that the desktop's own libraries keep to the end of the process
// (the D-Bus connection of the screen saver and input methods, Xlib's
// caches) is theirs: a sanitized build's leak check leaves it out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return MessageBoxReal_Run(argv[1], argv[2]) ? 0 : 1;
}
