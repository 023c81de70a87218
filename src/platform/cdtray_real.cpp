// The tray over libcdio: eject and close on the default drive, or on the
// disc image that stands in for it.
#include "platform/cdtray.h"

#include "platform/cd_image_sheet.h"
#include "platform/cdio_log.h"

#include <cdio/cdio.h>

bool CdTray_Open() {
  if (CdImage_Current()) {
    CdImage_SetTrayOpen(true);
    return true;
  }
  Platform_QuietCdioLog();
  return cdio_eject_media_drive(nullptr) == DRIVER_OP_SUCCESS;
}

bool CdTray_Close() {
  if (CdImage_Current()) {
    CdImage_SetTrayOpen(false);
    return true;
  }
  Platform_QuietCdioLog();
  driver_id_t driver = DRIVER_DEVICE;
  return cdio_close_tray(nullptr, &driver) == DRIVER_OP_SUCCESS;
}
