// tavrik-message-box CAPTION TEXT: the system service's message box, shown
// by a process of its own (platform/message_box_real.h). Exit code 0 once
// the box was shown and closed, 1 when none could be shown (the caller
// then writes the text on standard error), 2 for a wrong command line.
#include "platform/message_box_real.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return MessageBoxReal_Run(argv[1], argv[2]) ? 0 : 1;
}
