// What a link target asks for: the action its prefix names and the
// argument after the prefix. Text links and picture links are both read
// this way when they are clicked, and the authors' linter reads them so too.
#pragma once

enum LinkAction {
  LINK_URL,      // "URL:": the address after the prefix goes to the desktop
  LINK_MAILTO,   // "mailto:": the whole target goes to the desktop
  LINK_ART,      // "ART:": the document named after the prefix opens
  LINK_PMSX,     // "PMSX:": the module file named after the prefix plays
  LINK_SILENT,   // "SILENT": the music stops
  LINK_CD_TRAY,  // "CD_TRAY": the tray opens or closes
  LINK_CD_FRWD,  // "CD_FRWD": the next CD track
  LINK_CD_BCKW,  // "CD_BCKW": the previous CD track
  LINK_CD_STOP,  // "CD_STOP": the CD stops and the music plays again
  LINK_NONE,     // no known prefix (an empty target too): nothing happens
};

// The action of target, tested in the order above; a prefix matches with
// the letters A to Z in any case, over exactly its own length, whatever
// follows it. *argument (when not null) gets the text after the prefix,
// unchanged (for LINK_NONE, the whole target).
LinkAction Link_Classify(const char* target, const char** argument);

// The prefix text of an action ("URL:", ...); "" for LINK_NONE.
const char* Link_Prefix(LinkAction action);
