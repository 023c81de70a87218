// A short line that the platform has for the reader's screen (F12: "saved
// tavrik-000.png"). The platform keeps no notice of its own: the shell hands
// it the function that shows one (its notice line) at start-up, and a line
// given before that, or without one, goes nowhere.
#pragma once

// Shows a line of text; called on whichever thread has the news.
using NoticeSink = void (*)(const char* text);

// Sets the function Platform_Notice hands lines to; null for none.
void Platform_SetNoticeSink(NoticeSink sink);

// Hands text to the sink set, if any. Any thread.
void Platform_Notice(const char* text);
