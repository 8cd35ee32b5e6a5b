/*
 * Builds the alarm window on the fake platform and checks its title, without showing it or
 * processing events.
 */
#include "support/FakePlatform.h"
#include "ui/AlarmDlg.h"

#include <QTest>

class TstSmoke : public QObject {
    Q_OBJECT
private slots:
    void constructs()
    {
        FakePlatform fake;
        CAlarmDlg dlg(fake.Get());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Belvane"));
    }
};

QTEST_MAIN(TstSmoke)
#include "tst_smoke.moc"
