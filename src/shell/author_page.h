// The error page of author mode: what a page that failed would have ended
// the reader with, written as a page of the magazine's own markup, so that
// the viewer shows it over the panel as it shows any page.
#pragma once

#include <cstdint>
#include <string>

// What went wrong, as far as the reader can tell.
struct AuthorFailure {
  std::string message;  // the fatal error's message, as its box would show it
  std::string page;     // the document that failed
  std::string file;     // the file being read when it failed, when not the page's own
  int32_t line = 0;     // the line that names what failed, 0 when unknown
  std::string lineOf;   // the document that line is in
};

// Columns of the page's details: its fixed-width face is 8 pixels a byte,
// and a line of this many bytes ends well inside the 640 of the screen.
constexpr int32_t kAuthorPageColumns = 76;

// The markup of the error page, carriage return and line feed after every
// line. The texts of f are written as the reader shows bytes; a control
// byte becomes '?', and a "<#" that would open a tag gets a middle dot
// (0xFA) between its two bytes.
std::string AuthorPage_Markup(const AuthorFailure& f);
