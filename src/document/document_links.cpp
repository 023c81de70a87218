// Link actions, chosen by the target's prefix: web and mail addresses, the
// open request for another document, music and the CD player.
#include "document/document_links.h"

#include "document/link_target.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "sound/cdaudio.h"
#include "sound/music.h"

#include <cstdio>
#include <cstring>

char g_pendingDocument[kPendingDocumentSize];
int32_t g_openPending = 0;
int32_t g_confirmAddresses = 0;
char g_pendingAddress[kPendingDocumentSize];
int32_t g_addressPending = 0;

namespace {

// "Link address refused: " and the address, cut and with every byte that is
// not printable ASCII written as \xNN, so the trace line stays one line.
void TraceRefusedAddress(const char* address) {
  constexpr size_t kShown = 120;
  char line[64 + 4 * kShown];
  size_t n = size_t(std::snprintf(line, sizeof line, "Link address refused: "));
  for (size_t i = 0; address[i] && i < kShown; i++) {
    auto c = static_cast<unsigned char>(address[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\')
      line[n++] = char(c);
    else
      n += size_t(std::snprintf(line + n, sizeof line - n, "\\x%02X", c));
  }
  line[n] = 0;
  DebugTrace(line);
}

// DIVERGES(link-address-check): the original gave the shell whatever
// followed "URL:" (and any "mailto:" target), so a document could start a
// program or open a local file; we open only http, https and ftp
// addresses, bare "www." ones (as http) and mail addresses, never through
// a shell, and trace anything else as refused.
void OpenAddress(const char* address) {
  if (!Sys_IsOpenableAddress(address)) {
    TraceRefusedAddress(address);
    return;
  }
  // DIVERGES(link-confirm): the original handed the address to the shell
  // at the click, so an old magazine's link could take the reader to a
  // domain that has changed hands since; the reader first shows the whole
  // address and opens it only on Enter (--no-confirm-links: at once).
  if (g_confirmAddresses) {
    std::strncpy(g_pendingAddress, address, kPendingDocumentSize - 1);
    g_pendingAddress[kPendingDocumentSize - 1] = 0;
    g_addressPending = 1;
    return;
  }
  Sys_OpenAddress(address);  // an address the desktop cannot open does nothing
}

void RequestDocument(const char* name) {
  std::strncpy(g_pendingDocument, name, kPendingDocumentSize - 1);
  g_pendingDocument[kPendingDocumentSize - 1] = 0;
  g_openPending = 1;
}

}  // namespace

void PerformLinkAction(const char* target) {
  if (!target) return;
  const char* argument = nullptr;
  switch (Link_Classify(target, &argument)) {
    case LINK_URL: OpenAddress(argument); break;
    case LINK_MAILTO:
      OpenAddress(target);
      break;  // the whole target: the prefix is the address's own
    case LINK_ART: RequestDocument(argument); break;
    case LINK_PMSX: MSX_PlayModuleFile(argument); break;
    case LINK_SILENT: MSX_StopTune(); break;
    case LINK_CD_TRAY: CD_ToggleTray(); break;
    case LINK_CD_FRWD: CD_Forward(); break;
    case LINK_CD_BCKW: CD_Backward(); break;
    case LINK_CD_STOP:
      CD_Stop();
      MSX_RestartTune();
      break;
    case LINK_NONE: break;
  }
}
