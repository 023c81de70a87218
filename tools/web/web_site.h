// The web edition of an issue: every document the contents reach, each
// written as one page of HTML around the tall picture the reader's own
// composition makes of it, with an index and a search over every page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct WebOptions {
  std::filesystem::path archive;       // the tavrik.rs
  std::filesystem::path moduleFolder;  // where its modules are: the archive's folder
  std::filesystem::path outDir;        // the site goes here; made when missing
  int32_t codePage = 437;              // the OEM code page of the documents' bytes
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
};

// Writes the site: index.html, a page and its pictures for every document
// that "ARTS/menu.TK2" reaches through ART links (and "ARTS/cfgmnu.txt",
// which the panel's setup button opens), tavrik.css, search.js and
// search-index.js, and every module a PMSX link names. A link whose
// document cannot be shown, whose address the reader refuses or whose
// module is missing is left out with a warning; a contents page that cannot
// be shown, or a file that cannot be written, fails the whole.
WebResult Web_WriteSite(const WebOptions& options);
