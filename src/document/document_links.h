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

// A web or mail address the reader is to ask about before it leaves for it.
// With g_confirmAddresses 1 (the reader sets it; 0 in a new process, so
// the renderer and the tools open at once, as the original did) an address
// that the address check lets through is not opened but left in
// g_pendingAddress, as the link gave it, with g_addressPending set; the
// viewer asks, opens it or not, and clears the flag. A refused address is
// traced as before and left nowhere. Viewer thread only.
extern int32_t g_confirmAddresses;
extern char g_pendingAddress[kPendingDocumentSize];
extern int32_t g_addressPending;

// Carries out target: the first prefix of "URL:", "mailto:", "ART:",
// "PMSX:", "SILENT", "CD_TRAY", "CD_FRWD", "CD_BCKW", "CD_STOP" that it starts
// with (A-Z in any case) picks the action; the rest of the target, unchanged,
// is its argument. Anything else, and null, does nothing.
void PerformLinkAction(const char* target);
