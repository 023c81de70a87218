// Link targets by the reader's prefixes, for the web edition.
#include "web/web_links.h"

#include "platform/system.h"
#include "platform/system_address.h"
#include "resources/archive_pack.h"
#include "resources/names.h"

#include <cstring>

namespace {

// Sorts a link's target into a kind and an argument by trying fixed prefixes in order, letters
// compared through Name_Fold. Addresses and module names are checked on the way, and a failed
// check gives a refusal whose argument is the reason.
bool HasPrefix(const std::string& target, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (target.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (Name_Fold(uint8_t(target[i])) != Name_Fold(uint8_t(prefix[i]))) return false;
  return true;
}

WebLink Address(const std::string& address) {
  std::string url;
  if (!SysAddress_Normalize(address.c_str(), &url))
    return {WEB_LINK_REFUSED, "the reader refuses the address " + address};
  return {WEB_LINK_ADDRESS, url};
}

}  // namespace

WebLink Web_ClassifyLink(const std::string& target) {
  // The order of the reader's action table: the first prefix that matches.
  if (HasPrefix(target, "URL:")) return Address(target.substr(4));
  // The whole target goes on, since "mailto:" belongs to the address, while "URL:" is only a
  // marker and is cut off.
  if (HasPrefix(target, "mailto:")) return Address(target);
  if (HasPrefix(target, "ART:")) return {WEB_LINK_DOCUMENT, target.substr(4)};
  if (HasPrefix(target, "PMSX:")) {
    std::string name = target.substr(5);
    std::string why = ResPack_UnsafeNameReason(name);
    if (!why.empty()) return {WEB_LINK_REFUSED, "the module name \"" + name + "\": " + why};
    return {WEB_LINK_MODULE, name};
  }
  if (HasPrefix(target, "SILENT")) return {WEB_LINK_SILENT, ""};
  // An empty target ends here too, as it is shorter than each prefix.
  return {WEB_LINK_NONE, ""};
}
