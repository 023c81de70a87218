// The addresses the system service hands to the desktop, shared by both
// backends so that the memory one refuses exactly what the real one does.
#pragma once

#include <string>

// The address to open for address, in *url: a web address as it stands, a
// bare "www." one with "http://" in front, a mail address as it stands.
// False (and *url untouched) for anything Sys_IsOpenableAddress refuses.
bool SysAddress_Normalize(const char* address, std::string* url);
