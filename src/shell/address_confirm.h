// Leaving for the web: a web or mail address a link gives is shown whole,
// over the page, before it goes to the desktop; Enter opens it, Esc stays.
// While the question is up the page beneath takes no key and no click
// (the function keys, the volume and X act as always). Viewer thread only,
// but for AddressConfirm_Asking.
#pragma once

#include <cstdint>

// Takes the address a link left (g_addressPending), if any: the question is
// up from then on. True when one is up.
bool AddressConfirm_Take();
// True while the question is up.
bool AddressConfirm_Up();
// The same for the window's thread: while it is true the finder is handed
// no key, character, click or wheel (Enter and Esc are the question's).
bool AddressConfirm_Asking();
// The frame's key while it is up: Enter opens the address and takes the
// question down, Esc takes it down; every other key does nothing.
void AddressConfirm_Key(uint32_t key);
// Takes the question down without opening anything.
void AddressConfirm_Close();

// What the question shows: the address as the desktop will get it (a bare
// "www." address with "http://" in front) and whether it is a mail address.
// Null while none is up.
const char* AddressConfirm_Shown(bool* mail);
