// What a link of the magazine becomes in the web edition: a link to
// another page, to a web or mail address, to a module file copied beside
// the pages, or nothing (the music and CD commands, and what the reader
// refuses).
#pragma once

#include <string>

enum WebLinkKind {
  WEB_LINK_NONE,      // no action in a browser: the CD commands, unknown, empty
  WEB_LINK_SILENT,    // "SILENT": the page's player stops the tune
  WEB_LINK_DOCUMENT,  // "ART:": argument is the document's name
  WEB_LINK_ADDRESS,   // "URL:" or "mailto:" the reader opens: argument is the address to link
  WEB_LINK_MODULE,    // "PMSX:" naming a file in or below the magazine's folder
  WEB_LINK_REFUSED,   // an address or module name the reader refuses: argument says why
};

struct WebLink {
  WebLinkKind kind = WEB_LINK_NONE;
  std::string argument;
};

// The target's action by the reader's rules: the first of "URL:",
// "mailto:", "ART:", "PMSX:", "SILENT", "CD_TRAY", "CD_FRWD", "CD_BCKW",
// "CD_STOP" it starts with (A-Z in any case), the rest its argument; web
// and mail addresses checked as the reader checks them before it opens one.
WebLink Web_ClassifyLink(const std::string& target);
