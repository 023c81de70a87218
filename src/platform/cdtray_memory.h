// Controls of the recording tray backend: every command is appended to the
// record as "open" or "close".
#pragma once

#include <string>
#include <vector>

void CdTrayMemory_Reset();
std::vector<std::string> CdTrayMemory_Calls();
// The result the next commands give.
void CdTrayMemory_SetResult(bool ok);
