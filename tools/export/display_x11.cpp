// display_x11.cpp - how many clients the X server of $DISPLAY takes. The server tells no
// client that directly, but its connection setup gives each client's resource ids the low
// bits of the 29 an id has and keeps the rest for the client's number: so many clients.
#include <xcb/xcb.h>

#include "export.h"

int xClientLimit() {
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  int clients = 0;
  if (!xcb_connection_has_error(connection)) {
    const int idBits = __builtin_popcount(xcb_get_setup(connection)->resource_id_mask);
    if (idBits < 29) clients = 1 << (29 - idBits);
  }
  xcb_disconnect(connection);
  return clients;
}
