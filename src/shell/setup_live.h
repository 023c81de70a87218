// The setup dialog while reading (F10): run modally on the window's thread
// over the reader, which goes on drawing meanwhile. OK applies what can
// change at once: the music on or off, the starting tune (switched to as F1
// to F3 switch) and the sound quality (the player started again on a new
// output) at once on the window's thread, Wait for Vsync, Use MMX and
// CrossFade handed to the viewer, which takes them at its next frame and
// takes or frees the cross-fade's copy of the page itself. Save Setup
// writes "tavrik.cfg" as it does at the start; Cancel changes nothing
// (after Save Setup, the file is still written, as at the start).
#pragma once

#include "shell/setup.h"

// At the end of start-up, on the window's thread, before the viewer runs:
// the record the dialog chose, as the window's thread keeps it from then
// on (g_setup is the viewer's).
void SetupLive_Start(const SetupRecord& record);

// F10 on the window's thread, once the viewer thread runs: the dialog, and
// what OK applies. Nothing once the reader was asked to quit, or while the
// dialog is up already.
void SetupLive_Run();

// True while F10's dialog is up: keys typed into it (S) are not the page's.
// Any thread.
bool SetupLive_DialogUp();

// Once a frame on the viewer's thread: a record OK handed over becomes
// g_setup, the cross-fade's copy of the page taken or freed to match.
void SetupLive_Take();
