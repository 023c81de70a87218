// Which addresses may leave the reader: web addresses (http, https, ftp),
// bare "www." addresses, and mail addresses. A document's link could
// otherwise name a local program, a file, or a script the desktop would run.
#include "platform/system_address.h"
#include "platform/system.h"

#include <cstring>

namespace {

bool StartsWithFolded(const char* s, const char* prefix) {
  for (; *prefix; s++, prefix++) {
    char c = *s;
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != *prefix) return false;
  }
  return true;
}

// Printable ASCII only: no control bytes, no bytes of a code page.
bool AllPrintable(const char* s) {
  for (; *s; s++)
    if (static_cast<unsigned char>(*s) < 0x20 || static_cast<unsigned char>(*s) > 0x7E)
      return false;
  return true;
}

// A host must follow the scheme: something before the first '/', '?' or '#'.
bool HasHost(const char* rest) {
  size_t host = std::strcspn(rest, "/?#");
  return host > 0 && rest[0] != ' ' && rest[0] != '@' && rest[0] != ':';
}

// name@host, then optionally '?' and header fields; no spaces in the
// address part.
bool IsMailAddress(const char* rest) {
  size_t part = std::strcspn(rest, "?");
  const char* at = static_cast<const char*>(std::memchr(rest, '@', part));
  if (!at || at == rest || at + 1 == rest + part) return false;
  for (size_t i = 0; i < part; i++)
    if (rest[i] == ' ') return false;
  return true;
}

}  // namespace

bool SysAddress_Normalize(const char* address, std::string* url) {
  if (!address || !AllPrintable(address)) return false;
  static const char* const kWebSchemes[] = {"http://", "https://", "ftp://"};
  for (const char* scheme : kWebSchemes) {
    if (StartsWithFolded(address, scheme)) {
      if (!HasHost(address + std::strlen(scheme))) return false;
      *url = address;
      return true;
    }
  }
  if (StartsWithFolded(address, "www.")) {
    if (!HasHost(address)) return false;
    *url = std::string("http://") + address;
    return true;
  }
  if (StartsWithFolded(address, "mailto:")) {
    if (!IsMailAddress(address + 7)) return false;
    *url = address;
    return true;
  }
  return false;
}

bool Sys_IsOpenableAddress(const char* address) {
  std::string url;
  return SysAddress_Normalize(address, &url);
}
