// The question before an address leaves the reader.
#include "shell/address_confirm.h"

#include "document/document_links.h"
#include "platform/system.h"
#include "platform/system_address.h"
#include "platform/window_service.h"

#include <atomic>
#include <string>

namespace {

// The address the question is about, as the link gave it, and as it shows;
// empty while none is up.
std::string g_address;
std::string g_shown;
// Up, for the window's thread.
std::atomic<bool> g_asking{false};

}  // namespace

bool AddressConfirm_Take() {
  if (g_addressPending) {
    g_addressPending = 0;
    std::string url;
    // Only an address the check let through gets here; it shows as it goes.
    if (SysAddress_Normalize(g_pendingAddress, &url)) {
      g_address = g_pendingAddress;
      g_shown = url;
      g_asking = true;
    }
  }
  return AddressConfirm_Up();
}

bool AddressConfirm_Up() { return !g_address.empty(); }

bool AddressConfirm_Asking() { return g_asking; }

void AddressConfirm_Key(uint32_t key) {
  if (!AddressConfirm_Up()) return;
  if (key == uint32_t(VK_RETURN)) {
    std::string address = g_address;
    AddressConfirm_Close();
    Sys_OpenAddress(address.c_str());  // an address the desktop cannot open does nothing
  } else if (key == uint32_t(VK_ESCAPE)) {
    AddressConfirm_Close();
  }
}

void AddressConfirm_Close() {
  g_asking = false;
  g_address.clear();
  g_shown.clear();
}

const char* AddressConfirm_Shown(bool* mail) {
  if (!AddressConfirm_Up()) return nullptr;
  if (mail) {
    // The scheme in any letter case, as the check takes it.
    static const char kMail[] = "mailto:";
    bool same = g_shown.size() >= 7;
    for (size_t i = 0; same && i < 7; i++) {
      char c = g_shown[i];
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
      same = c == kMail[i];
    }
    *mail = same;
  }
  return g_shown.c_str();
}
