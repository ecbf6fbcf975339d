// "Actualizar catálogo" in a whole app against the sandbox: the download
// from the side menu with its count, a cancelled one that keeps the
// previous catalogue, and the automatic download after a login when its
// setting is on and the user's catalogue is missing or old.

#include "AppParts.h"
#include "SandboxProcess.h"

#include "shell/settings/IniFile.h"

#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

class OfflineDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void fromTheSideMenuAndCancelled()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        AppParts a;
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        CatalogueController& catalogue = *a.features.catalogue();
        QVERIFY(!catalogue.downloading()); // the automatic download is off by default
        QVERIFY(!catalogue.catalogue().reader().info());

        QStringList shown;
        connect(&catalogue, &CatalogueController::progressChanged, this, [&] { shown << catalogue.progressText(); });
        QSignalSpy finished(&catalogue, &CatalogueController::finished);
        emit a.handoffs.catalogueUpdateRequested();
        QVERIFY(catalogue.downloading());
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY2(shown.contains(QStringLiteral("Productos 250 de 368")), qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("Productos 368 de 368")));
        QVERIFY(a.message().startsWith(QStringLiteral("Catálogo actualizado: 368 productos y ")));
        a.messages.MsgImg1Click();
        const auto first = catalogue.catalogue().reader().info();
        QVERIFY(first);
        QCOMPARE(first->products, 368);
        QCOMPARE(first->company.Nombre, a.session.companyName());
        QCOMPARE(first->np, a.session.grant().np);

        // Cancelled at once: nothing said, the catalogue as it was.
        catalogue.ActualizarCatalogoBtnClick();
        catalogue.CancelarDescargaBtnClick();
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first().toBool(), false);
        QVERIFY(a.message().isEmpty());
        QCOMPARE(catalogue.catalogue().reader().info()->downloadedAt, first->downloadedAt);
        QVERIFY(catalogue.progressText().isEmpty());
    }

    void automaticAfterLoginWhenOld()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        AppParts a;
        IniFile(a.settings.iniPath())
            .writeInteger(QStringLiteral("AppMovil"), QString::fromLatin1(CatalogueController::kAutoKey), 1);
        CatalogueController& catalogue = *a.features.catalogue();
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(catalogue.waitIdle(120000));
        const auto info = catalogue.catalogue().reader().info();
        QVERIFY(info);
        QCOMPARE(info->products, 368);

        // A fresh catalogue of this user is not downloaded again at the next login.
        a.messages.MsgImg1Click();
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(!catalogue.downloading());
        QCOMPARE(catalogue.catalogue().reader().info()->downloadedAt, info->downloadedAt);
    }
};

QTEST_MAIN(OfflineDownloadTest)
#include "tst_offline_download.moc"
