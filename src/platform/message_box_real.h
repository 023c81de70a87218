// Inside the real platform layer only: the message box of the system
// service. The box is drawn by a process of its own, the program
// tavrik-message-box beside the reader (or in libexec/tavrik/ when
// installed), which the showing thread starts and waits for:
//   - the box draws with the dialog service, the setup dialog's look and
//     the text service's fonts, so it needs neither the X server's own
//     fonts nor a thread that owns the reader's SDL;
//   - a process of its own can be ended with the reader: it is killed when
//     the thread that started it dies (SIGKILL of the reader included), and
//     a signal that ends the reader while it waits ends the box too.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

// In the box's own process: shows text in a modal box captioned caption with
// one OK button, and returns once it is closed (OK, Enter, Esc, the close
// box, a signal). True when a box was shown; false when none could be (no
// display; without fonts SDL's own X11 box is tried first).
bool MessageBoxReal_Run(const char* caption, const char* text);

// The program that shows a box, next to the running program or in its
// libexec folder; null when there is none.
const char* MessageBoxReal_HelperPath();

// From now on every process this one forks (SDL's own message box forks
// one) is killed when the thread that forked it ends, so that no box is
// left behind by a reader that was killed. Call it once; any thread.
void MessageBoxReal_KillChildrenWithParent();
