// Link actions: what a clicked link or picture target does, by its prefix,
// and the open request an "ART:" link leaves for the viewer loop.
#pragma once

#include <cstdint>

constexpr int kPendingDocumentSize = 512;

// The zero-terminated name of the document to open next; valid while
// g_openPending is 1. Written here, read and cleared by the viewer loop.
extern char g_pendingDocument[kPendingDocumentSize];
// 1 when g_pendingDocument holds a name the viewer loop has not opened yet.
extern int32_t g_openPending;

// Carries out target: the first prefix of "URL:", "mailto:", "ART:",
// "PMSX:", "SILENT", "CD_TRAY", "CD_FRWD", "CD_BCKW", "CD_STOP" that it starts
// with (A-Z in any case) picks the action; the rest of the target, unchanged,
// is its argument. Anything else, and null, does nothing.
void PerformLinkAction(const char* target);
