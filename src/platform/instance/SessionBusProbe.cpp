// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/SessionBusProbe.h"

#include "platform/Logging.h"
#include "platform/instance/BoundedBusConnection.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <thread>

namespace {
struct Probe {
    explicit Probe(const char* name)
        : variable(name)
        , address(qgetenv(name))
    {
    }
    const char* variable;
    QByteArray address;
    bool silent = false;
};

void Run(Probe& probe, const QDeadlineTimer& deadline)
{
    BoundedBusConnection bus;
    // Only a bus that said nothing in time is kept off: any other failure Qt finds out at once.
    probe.silent = bus.Open(probe.address, deadline).error == ETIMEDOUT;
}
}

namespace SessionBusProbe {

void KeepOffSilentBuses(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    Probe session("DBUS_SESSION_BUS_ADDRESS");
    Probe accessibility("AT_SPI_BUS_ADDRESS");
    // Side by side: the two waits share the one bound.
    std::thread other;
    if (BoundedBusConnection::CanReach(accessibility.address))
        other = std::thread([&] { Run(accessibility, deadline); });
    if (BoundedBusConnection::CanReach(session.address))
        Run(session, deadline);
    if (other.joinable())
        other.join();
    if (session.silent) {
        // An address no library knows: every connection to it fails at once.
        qputenv(session.variable, "disabled:");
        qCWarning(lcSession).noquote().nospace()
            << "the session bus (" << QString::fromLocal8Bit(session.address) << ") did not answer within " << timeoutMs
            << " ms; Belvane stays off it for this run: later copies cannot hand files over, and "
            << "there is no StatusNotifier tray, desktop notification or accessibility bridge";
    }
    if (accessibility.silent) {
        qputenv(accessibility.variable, "disabled:");
        qCWarning(lcSession).noquote().nospace()
            << "the accessibility bus (" << QString::fromLocal8Bit(accessibility.address) << ") did not answer within "
            << timeoutMs << " ms; Belvane does not use it for this run";
    }
}

}
