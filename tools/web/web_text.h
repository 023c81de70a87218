// Text for the web edition: the magazine's code page bytes as UTF-8, HTML
// escaping, file names and addresses that are safe inside the site.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// The bytes of a document (OEM code page codePage) as UTF-8 text: carriage
// return and line feed become one line feed, a tab a space; other control
// bytes and bytes the code page leaves unassigned draw nothing in the
// reader's faces and are left out.
std::string Web_Utf8FromCodePage(const std::string& bytes, int32_t codePage);

// The text with &, <, >, " and ' written as character references.
std::string Web_EscapeHtml(const std::string& text);

// A path relative to the site written as an address that can only name that
// file: each segment percent-encoded (every byte but A-Z, a-z, 0-9 and
// "-._~"), the whole led by "./" so no part reads as a scheme.
std::string Web_RelativeAddress(const std::string& path);

// The file name of the page for a document: its name folded to lower case,
// every byte but a-z, 0-9, "-", "_" and "." written as "-", ".html" added;
// "-2", "-3", ... before the extension when the name is in taken already,
// which gets it. Never "index.html" and never a name that starts with ".".
std::string Web_PageFileName(const std::string& document, std::set<std::string>* taken);

// The text with runs of white space made one space, and none at its ends.
std::string Web_CollapseSpace(const std::string& text);

// The text as a JavaScript string literal in double quotes: quotes,
// backslashes, control characters, "<" and the two line separators escaped.
std::string Web_JsString(const std::string& utf8);
