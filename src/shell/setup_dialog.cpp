// The setup dialog's procedure: the record shown on opening, read back on
// every command, and OK, Cancel and Save Setup.
#include "shell/menu.h"
#include "shell/setup.h"

#include <initializer_list>

// Set by the dialog; read by the start-up once it has ended.
int32_t g_runViewer = 0;
int32_t g_saveSetup = 0;
SetupRecord* g_setupInDialog = &g_setup;

namespace {

int32_t Checked(Dialog* hDlg, int32_t id) {
  return IsDlgButtonChecked(hDlg, id) == BST_CHECKED ? 1 : 0;
}

// The whole dialog back into the record, whatever the command was.
void ReadDialog(Dialog* hDlg, SetupRecord& record) {
  record.musicOn = Checked(hDlg, IDC_MSXPLAYER);
  record.crossFade = Checked(hDlg, IDC_CROSSFADE);
  record.waitVsync = Checked(hDlg, IDC_WAITVSYNC);
  record.useMMX = Checked(hDlg, IDC_USEMMX);
  // A group with no button checked leaves its setting as it was.
  for (int32_t id : {IDC_TUNE1, IDC_TUNE2, IDC_TUNE3}) {
    if (Checked(hDlg, id)) {
      record.startTune = id;
      break;
    }
  }
  for (int32_t id : {IDC_MAXPERFORMANCE, IDC_MAXSPEED}) {
    if (Checked(hDlg, id)) {
      record.soundQuality = id;
      break;
    }
  }
}

}  // namespace

intptr_t SetupDialogProc(Dialog* hDlg, uint32_t message, uintptr_t wParam, intptr_t) {
  SetupRecord& record = *g_setupInDialog;
  switch (message) {
    case WM_INITDIALOG:
      if (record.waitVsync == 1) CheckDlgButton(hDlg, IDC_WAITVSYNC, BST_CHECKED);
      if (record.musicOn == 1) CheckDlgButton(hDlg, IDC_MSXPLAYER, BST_CHECKED);
      if (record.useMMX == 1) CheckDlgButton(hDlg, IDC_USEMMX, BST_CHECKED);
      if (record.crossFade == 1) CheckDlgButton(hDlg, IDC_CROSSFADE, BST_CHECKED);
      // A stored identifier that names no control leaves its group with
      // none checked (the file's values are kept to the group's own).
      CheckDlgButton(hDlg, record.startTune, BST_CHECKED);
      CheckDlgButton(hDlg, record.soundQuality, BST_CHECKED);
      // ORIGINAL: no focus is asked for, so no control has it until Tab or
      // a click; Enter still means OK.
      return 0;
    case WM_COMMAND:
      ReadDialog(hDlg, record);
      switch (int32_t(wParam & 0xFFFF)) {
        case IDOK:
          g_runViewer = 1;
          EndDialog(hDlg, IDOK);
          break;
        case IDCANCEL:
          g_runViewer = 0;
          EndDialog(hDlg, IDCANCEL);
          break;
        case IDC_SAVESETUP: g_saveSetup = 1; break;
        default: break;
      }
      return 0;
    default: return 0;
  }
}
