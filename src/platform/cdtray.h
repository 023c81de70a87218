// The CD drive's tray: the two door commands the reader's CD player sends.
// They stand for the device open, door and close commands of the original's
// media control interface, in one call each.
//
// Backends: cdtray_real.cpp (libcdio, the default drive) and
// cdtray_memory.cpp, which records the commands (see cdtray_memory.h).
#pragma once

// Opens the tray of the default drive. Returns once the drive has taken the
// command; false when there is no drive or it refused (callers ignore it).
bool CdTray_Open();

// Closes the tray of the default drive; false as above.
bool CdTray_Close();
