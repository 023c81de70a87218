// The web edition of an issue: every document the contents reach, each
// written as one page of HTML around the tall picture the reader's own
// composition makes of it, with an index and a search over every page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct WebOptions {
  // The issue: a tavrik.rs, the folder that holds one, or a folder laid
  // out like the archive (read by the archive's rules, as author mode does).
  std::filesystem::path magazine;
  // Where its modules are; empty: the archive's folder, or the tree itself.
  std::filesystem::path moduleFolder;
  std::filesystem::path outDir;  // the site goes here; made when missing
  int32_t codePage = 437;        // the OEM code page of the documents' bytes
};

struct WebPage {
  std::string document;  // the name it was reached by
  std::string file;      // its page in the site
  std::string title;     // UTF-8
  int32_t height = 0;    // of its picture
  int32_t links = 0;     // areas written on its picture
};

struct WebResult {
  bool ok = false;
  std::string error;                  // when !ok: what stopped it
  std::vector<std::string> warnings;  // links left out, and why
  std::vector<WebPage> pages;         // in the order they were reached, the contents first
  std::vector<std::string> modules;   // module files copied beside the pages
  // The fixed files of the panel the magazine lacks (its pages are then
  // the text area alone, said once among the warnings).
  std::vector<std::string> missing;
};

// Writes the site: index.html, a page and its pictures for every document
// that "ARTS/menu.TK2" reaches through ART links (and "ARTS/cfgmnu.txt",
// which the panel's setup button opens), tavrik.css, search.js,
// search-index.js, tavrik.js (keys, scaling, page changes that keep the
// music) and the module player under music/, and every module a PMSX link
// names or an F1 to F3 key plays that the sound library would load. A link
// whose document cannot be shown, whose address the reader refuses or
// whose module the player would not load is left out with a warning; a
// contents page that cannot be shown, or a file that cannot be written,
// fails the whole.
WebResult Web_WriteSite(const WebOptions& options);
