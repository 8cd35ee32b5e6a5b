// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace SessionBusProbe {
// Before Qt or any library touches the session bus. A bus that takes the connection and then says
// nothing would hold every connection Qt makes to it for minutes, and the GUI thread with it (the
// accessibility bridge, the tray's StatusNotifier check, desktop notifications, the channel for
// later copies). Such a bus, and an accessibility bus named by AT_SPI_BUS_ADDRESS that does the
// same, is kept out of this run: nothing connects to it. A bus that answers within timeoutMs, or
// that cannot be reached at all (which Qt finds out at once), is left as it is.
void KeepOffSilentBuses(int timeoutMs);
}
