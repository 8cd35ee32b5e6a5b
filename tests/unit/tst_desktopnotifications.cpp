// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/QtDesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

namespace {
// Runs the notification client against a fake server on a private D-Bus daemon, so requests and
// signals really cross a bus. Client and server share one thread but use separate connections, and
// neither moves unless the event loop runs; QTRY_COMPARE runs it while waiting. The daemon and
// connections last for the whole run, while each test or row gets a new server whose lists record
// what the client sent. A third connection plays another program that sends forged signals.
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
using Kind = IDesktopNotifications::Kind;

// One recorded Notify call, kept in the order received.
struct Notified {
    // 0 asks for a new notification; another value names the one to replace.
    uint replacesId;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout;
};

// The notification service, on its own connection to the test's private bus. It may hold its
// answers to Notify back, as a slow server does, until the test releases them.
class FakeServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeServer(QDBusConnection bus)
        : connection(std::move(bus))
    {
    }
    // The bus stamps the signal with this connection's name as its sender, the same one that
    // answers Notify. The argument travels as the type it holds, so a close reason must be passed
    // as an unsigned number.
    void Emit(const QString& name, uint id, const QVariant& argument)
    {
        connection.send(QDBusMessage::createSignal(kPath, kInterface, name) << id << argument);
    }
    // Answers the held calls, giving the ids given.
    void Release(const QList<uint>& ids)
    {
        // Answers go out in the order the calls came. A call without a matching id in the list is
        // answered with 0.
        for (qsizetype i = 0; i < held.size(); ++i)
            connection.send(held[i].createReply(QVariant::fromValue(ids.value(i))));
        // Forgets the answered calls, so the next release cannot answer them twice.
        held.clear();
    }

    QStringList capabilities;
    int capabilityCalls = 0;
    bool holdAnswers = false;
    QList<QDBusMessage> held;
    std::vector<Notified> notified;
    QList<uint> closed;

public slots:
    // Slot names and parameter types form the D-Bus interface, since all slots are exported;
    // renaming one would hide it from the client.
    QStringList GetCapabilities()
    {
        ++capabilityCalls;
        return capabilities;
    }
    // Records the call before deciding on the answer, so a test can see a request that is still
    // unanswered.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        notified.push_back({ replacesId, summary, body, actions, hints, timeout });
        if (holdAnswers) {
            // Tells Qt not to send the return value as the reply. The message is kept, since
            // Release needs it to address the answer, and the 0 returned here goes nowhere.
            setDelayedReply(true);
            held.push_back(message());
            return 0;
        }
        // A replacement keeps its id. New notifications get 101, 102 and so on.
        return replacesId != 0 ? replacesId : ++lastId;
    }
    // Only records the request; no NotificationClosed signal goes back.
    void CloseNotification(uint id) { closed.push_back(id); }

private:
    QDBusConnection connection;
    // Tests rely on this start value when they name 101 to 103 directly.
    uint lastId = 100;
};
}

class TstDesktopNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void capabilitiesShapeTheNotification_data();
    void capabilitiesShapeTheNotification();
    void eachKindReplacesItsOwnAndWithdrawCloses();
    void requestsWhileTheServerIsSlow();
    void actionsAndClosesFromTheServer();
    void bystanderSignalsAreIgnored();

private:
    QTemporaryDir configDir;
    QProcess busDaemon;
    // Held by pointer because the connection can be made only once the daemon has given its
    // address, and must be dropped before it is closed by name.
    std::unique_ptr<QDBusConnection> serverBus;
    // Another program of the session, on a connection of its own.
    std::unique_ptr<QDBusConnection> bystanderBus;
    std::unique_ptr<FakeServer> server;
};

void TstDesktopNotifications::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QVERIFY2(!daemon.isEmpty(), "dbus-daemon is not installed (bash tools/deps.sh test installs it)");
    // A bus that starts no service by itself: a notification server installed on the machine must
    // not answer in place of the fake one.
    QVERIFY(configDir.isValid());
    QFile config(configDir.filePath(QStringLiteral("session.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:path="
        + QFile::encodeName(configDir.filePath(QStringLiteral("bus")))
        + "</listen><auth>EXTERNAL</auth>\n"
          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    // Closed before the daemon starts, so that the whole configuration is on disk when it is read.
    config.close();
    // Kept in the foreground, so this process object can stop it later, and told to print its
    // address on standard output.
    busDaemon.start(daemon,
        { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
    QVERIFY(busDaemon.waitForStarted(5000));
    // Reads until a whole line is there, as the address may arrive in pieces. A timeout or the
    // daemon's exit ends the loop, and the check for an empty address catches it.
    while (!busDaemon.canReadLine() && busDaemon.waitForReadyRead(5000)) { }
    const QByteArray address = busDaemon.readLine().trimmed();
    QVERIFY2(!address.isEmpty(), "the private session bus gave no address");
    // Before anything in the process has asked for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // Qt opens the session bus at the first request and keeps it, so this call ties the process to
    // the private daemon.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // A named connection is separate from the shared session bus, though in the same process. It
    // has its own name on the bus, which lets the client tell senders apart.
    serverBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-server")));
    QVERIFY(serverBus->isConnected());
    bystanderBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("bystander")));
    QVERIFY(bystanderBus->isConnected());
}

// Runs before every test and every table row, so ids, counters and recorded calls start afresh.
void TstDesktopNotifications::init()
{
    server = std::make_unique<FakeServer>(*serverBus);
    server->capabilities = { QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup") };
    // The object is registered before the service name, so whoever finds the name also finds
    // something that answers.
    QVERIFY(serverBus->registerObject(kPath, server.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus->registerService(kInterface));
}

void TstDesktopNotifications::cleanup()
{
    // Undoes init in reverse: the name goes first, then the object, and only then is the server
    // destroyed.
    serverBus->unregisterService(kInterface);
    serverBus->unregisterObject(kPath);
    server.reset();
}

void TstDesktopNotifications::cleanupTestCase()
{
    // The connection objects go before the disconnects, because Qt keeps a connection open while
    // one still refers to it. The daemon is stopped last.
    serverBus.reset();
    bystanderBus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bystander"));
    busDaemon.kill();
    busDaemon.waitForFinished(5000);
}

void TstDesktopNotifications::capabilitiesShapeTheNotification_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("actions");
    // Actions travel as one flat list in which each key is followed by its label.
    const QStringList all { "snooze", "Snooze", "stop", "Stop Alarm" };
    // With markup the body is read as markup, so & and < must be escaped; the plain body in the
    // next row must stay as it is.
    QTest::newRow("actions and markup") << QStringList { "actions", "body", "body-markup" } << "Alarm ringing"
                                        << "Tea &amp; &lt;cake&gt;" << all;
    QTest::newRow("plain body, no actions") << QStringList { "body" } << "Alarm ringing"
                                            << "Tea & <cake>" << QStringList();
    // Without a body the text would be lost, so it is joined to the summary, unescaped.
    QTest::newRow("summary only") << QStringList { "actions" } << "Alarm ringing: Tea & <cake>" << QString() << all;
}

void TstDesktopNotifications::capabilitiesShapeTheNotification()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(QStringList, actions);
    // Set before the client exists, as it asks for the capabilities once and keeps the answer.
    server->capabilities = capabilities;
    QtDesktopNotifications client;

    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea & <cake>"),
        { { QStringLiteral("snooze"), QStringLiteral("Snooze") },
            { QStringLiteral("stop"), QStringLiteral("Stop Alarm") } });

    QTRY_COMPARE(server->notified.size(), std::size_t(1));
    const Notified& shown = server->notified.front();
    QCOMPARE(shown.summary, summary);
    QCOMPARE(shown.body, body);
    QCOMPARE(shown.actions, actions);
    QCOMPARE(shown.replacesId, 0u);
    // In the notification specification 0 means that it never expires, fitting an alarm that still
    // rings.
    QCOMPARE(shown.timeout, 0);
    // Urgency 2 is critical; the missed kind is checked for 1, normal, in the next test.
    QCOMPARE(shown.hints.value(QStringLiteral("urgency")).toInt(), 2);
}

void TstDesktopNotifications::eachKindReplacesItsOwnAndWithdrawCloses()
{
    QtDesktopNotifications client;
    // Withdrawing what was never shown does not even ask the server.
    client.Withdraw(Kind::Ringing);
    client.Withdraw(Kind::Missed);
    QCoreApplication::processEvents();
    // The client asks for capabilities only when it has something to show.
    QCOMPARE(server->capabilityCalls, 0);

    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea"), {});
    client.Show(Kind::Missed, QStringLiteral("Missed"), QStringLiteral("Post"), {});
    QTRY_COMPARE(server->notified.size(), std::size_t(2));
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea again"), {});
    // A second gap's notification is one of its own, beside the first.
    client.Show(Kind::Missed, QStringLiteral("Missed"), QStringLiteral("Walk"), {});
    QTRY_COMPARE(server->notified.size(), std::size_t(4));
    client.Withdraw(Kind::Ringing);
    QTRY_COMPARE(server->closed.size(), 1);

    // The third call is the second ringing one, and must carry the id given to the first.
    const uint ringingId = server->notified[2].replacesId;
    QVERIFY(ringingId != 0);
    QCOMPARE(server->notified[0].body, QStringLiteral("Tea"));
    QCOMPARE(server->notified[1].replacesId, 0u);
    QCOMPARE(server->notified[3].replacesId, 0u);
    QCOMPARE(server->notified[1].hints.value(QStringLiteral("urgency")).toInt(), 1);
    QCOMPARE(server->closed, QList<uint> { ringingId });
    // Four notifications were shown, but the capabilities were fetched once.
    QCOMPARE(server->capabilityCalls, 1);

    // Withdrawn together, each by its own id.
    client.Withdraw(Kind::Missed);
    QTRY_COMPARE(server->closed.size(), 3);
    // Ringing had 101 and kept it; the missed ones had 102 and 103. The first close was for
    // ringing, so it is left out, and a set is compared because the order of the other two does
    // not matter.
    QCOMPARE(QSet<uint>(server->closed.begin() + 1, server->closed.end()), QSet<uint>({ 102, 103 }));
}

void TstDesktopNotifications::requestsWhileTheServerIsSlow()
{
    server->holdAnswers = true;
    QtDesktopNotifications client;

    // Shown, replaced and withdrawn before the server gave the first id: the first is sent, then
    // only the latest request, once the id is known.
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea"), {});
    // The server has the call but has not answered, so the client does not know the id yet.
    QTRY_COMPARE(server->held.size(), 1);
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Post"), {});
    client.Withdraw(Kind::Ringing);
    QCoreApplication::processEvents();
    // Neither the replacement nor the withdrawal may go out yet, as both need the id.
    QCOMPARE(server->notified.size(), std::size_t(1));

    server->Release({ 7 });

    // The withdrawal was the latest request, so the id is closed and "Post" is never sent.
    QTRY_COMPARE(server->closed, QList<uint> { 7 });
    QCOMPARE(server->notified.size(), std::size_t(1));

    // Shown again and replaced before the answer: the replacement carries the id.
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea"), {});
    QTRY_COMPARE(server->held.size(), 1);
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Post"), {});
    server->Release({ 8 });
    // Three calls in all: the first "Tea", the second one, and the replacement sent after id 8
    // arrived.
    QTRY_COMPARE(server->notified.size(), std::size_t(3));
    QCOMPARE(server->notified[2].replacesId, 8u);
    QCOMPARE(server->notified[2].body, QStringLiteral("Post"));
}

void TstDesktopNotifications::actionsAndClosesFromTheServer()
{
    QtDesktopNotifications client;
    std::vector<std::pair<Kind, QString>> chosen;
    client.SetActionHandler([&](Kind kind, const QString& key) { chosen.emplace_back(kind, key); });
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea"),
        { { QStringLiteral("stop"), QStringLiteral("Stop Alarm") } });
    client.Show(Kind::Missed, QStringLiteral("Missed"), QStringLiteral("Post"), {});
    QTRY_COMPARE(server->notified.size(), std::size_t(2));
    // The new server counts from 101, and ringing was shown first.
    const uint ringingId = 101;
    const uint missedId = 102;

    // Another program's notification, then this one's.
    server->Emit(QStringLiteral("ActionInvoked"), 55, QStringLiteral("stop"));
    server->Emit(QStringLiteral("ActionInvoked"), ringingId, QStringLiteral("stop"));
    // The foreign id was sent first on the same connection, so if it had been accepted it would be
    // in front here.
    QTRY_COMPARE(chosen.size(), std::size_t(1));
    QCOMPARE(chosen.front().first, Kind::Ringing);
    QCOMPARE(chosen.front().second, QStringLiteral("stop"));

    // Closed by the user: the next one is a new notification, and a withdrawal sends nothing.
    // Signals arrive in order: the last one is heard only after the two before it were not.
    server->Emit(QStringLiteral("NotificationClosed"), missedId, 2u);
    // Comes after the close, so the id no longer belongs to the client and the handler must not be
    // called.
    server->Emit(QStringLiteral("ActionInvoked"), missedId, QStringLiteral("default"));
    server->Emit(QStringLiteral("ActionInvoked"), ringingId, QStringLiteral("snooze"));
    QTRY_COMPARE(chosen.size(), std::size_t(2));
    QCOMPARE(chosen.back().second, QStringLiteral("snooze"));
    client.Withdraw(Kind::Missed);
    client.Show(Kind::Missed, QStringLiteral("Missed"), QStringLiteral("Post"), {});
    QTRY_COMPARE(server->notified.size(), std::size_t(3));
    QCOMPARE(server->notified[2].replacesId, 0u);
    // Checked after the third notification arrived: a close from the withdrawal would have been
    // requested before it.
    QVERIFY(server->closed.isEmpty());
}

// Any connection may broadcast a signal on the server's path and interface; only the server that gave
// the id speaks for the notification.
void TstDesktopNotifications::bystanderSignalsAreIgnored()
{
    QtDesktopNotifications client;
    std::vector<std::pair<Kind, QString>> chosen;
    client.SetActionHandler([&](Kind kind, const QString& key) { chosen.emplace_back(kind, key); });
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Tea"),
        { { QStringLiteral("snooze"), QStringLiteral("Snooze") } });
    QTRY_COMPARE(server->notified.size(), std::size_t(1));
    const uint ringingId = 101;

    // Uses the right path, interface and id, so only the sender on the bus differs from a real
    // signal.
    const auto broadcast = [&](const QString& name, const QVariant& argument) {
        bystanderBus->send(QDBusMessage::createSignal(kPath, kInterface, name) << ringingId << argument);
    };
    // Logged once, however often a bystander sends it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("action \"snooze\" ignored: sent by :")));
    // The first warning is used up by the line above; a second one for the repeated signal fails
    // the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("ignored: sent by")));
    broadcast(QStringLiteral("ActionInvoked"), QStringLiteral("snooze"));
    broadcast(QStringLiteral("ActionInvoked"), QStringLiteral("snooze"));
    broadcast(QStringLiteral("NotificationClosed"), 2u);
    // A round trip through the bus daemon: it has passed both signals on before it answers, so they
    // reach the client ahead of the server's.
    QVERIFY(bystanderBus->interface()->isServiceRegistered(kInterface).value());
    server->Emit(QStringLiteral("ActionInvoked"), ringingId, QStringLiteral("stop"));

    QTRY_COMPARE(chosen.size(), std::size_t(1));
    // Of the actions sent, only the server's came through: had the bystander's been accepted,
    // "snooze" would be in front.
    QCOMPARE(chosen.front().second, QStringLiteral("stop"));
    // Still open: a replacement carries the id.
    client.Show(Kind::Ringing, QStringLiteral("Alarm ringing"), QStringLiteral("Post"), {});
    QTRY_COMPARE(server->notified.size(), std::size_t(2));
    // Had the bystander's close been believed, the client would have forgotten the id and sent 0.
    QCOMPARE(server->notified[1].replacesId, ringingId);
}

// D-Bus needs an event loop but no display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TstDesktopNotifications)
#include "tst_desktopnotifications.moc"
