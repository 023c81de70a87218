// The tray over libcdio: eject and close on the default drive.
#include "platform/cdtray.h"

#include "platform/cdio_log.h"

#include <cdio/cdio.h>

bool CdTray_Open() {
  Platform_QuietCdioLog();
  return cdio_eject_media_drive(nullptr) == DRIVER_OP_SUCCESS;
}

bool CdTray_Close() {
  Platform_QuietCdioLog();
  driver_id_t driver = DRIVER_DEVICE;
  return cdio_close_tray(nullptr, &driver) == DRIVER_OP_SUCCESS;
}
