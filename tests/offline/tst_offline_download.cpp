// "Actualizar catálogo" in a whole app against the sandbox: the download
// from the side menu with its count, a cancelled one that keeps the
// previous catalogue, and the automatic download after a login when its
// setting is on and the user's catalogue is missing or old.

#include "AppParts.h"
#include "SandboxProcess.h"

#include "offline/LocalDatabase.h"
#include "shell/settings/IniFile.h"

#include <QSignalSpy>
#include <QSqlQuery>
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

    // "Actualizar catálogo al entrar si tiene más de un día" on the settings
    // screen, saved with it: on, a login downloads a missing or old catalogue
    // of the user; off, it does not.
    void automaticAfterLoginWhenOld()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        AppParts a;
        CatalogueController& catalogue = *a.features.catalogue();
        QSignalSpy finished(&catalogue, &CatalogueController::finished);
        QVERIFY(!a.settings.CatalogoAuto()); // off by default

        QVERIFY(saveSwitch(a, true));
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 1); // none kept yet: downloaded
        const auto info = catalogue.catalogue().reader().info();
        QVERIFY(info);
        QCOMPARE(info->products, 368);

        // A fresh catalogue of this user is not downloaded again at the next login.
        a.messages.MsgImg1Click();
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 1);

        // Two days old: downloaded at the next login.
        QVERIFY(age(a, 2));
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 2);
        QVERIFY(catalogue.catalogue().reader().info()->downloadedAt > info->downloadedAt);

        // Switched off: an old catalogue stays as it is.
        a.messages.MsgImg1Click();
        QVERIFY(saveSwitch(a, false));
        QVERIFY(age(a, 2));
        const QDateTime old = catalogue.catalogue().reader().info()->downloadedAt;
        QVERIFY(a.logIn(sandbox.descriptionUrl()));
        QVERIFY(catalogue.waitIdle(120000));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(catalogue.catalogue().reader().info()->downloadedAt, old);
    }

private:
    // The switch set on the settings screen and saved (which ends the session).
    static bool saveSwitch(AppParts& a, bool on)
    {
        a.nav.ConfigurarBtnClick();
        if (a.nav.page() != Pages::TabURL)
            return false;
        a.settings.setCatalogoAuto(on);
        a.shell.settingsScreen()->GuardarURLBtnClick();
        Settings saved(a.settings.iniPath());
        return !a.session.isLogged() && saved.load() && saved.CatalogoAuto() == on
            && IniFile(a.settings.iniPath()).readString(QStringLiteral("AppMovil"), QStringLiteral("CatalogoAuto"))
            == QString::number(on ? 1 : 0);
    }

    // Makes the kept catalogue `days` days old.
    static bool age(AppParts& a, int days)
    {
        QSqlQuery q(LocalDatabase::inFolder(a.dir.path()).connection());
        q.prepare(QStringLiteral("UPDATE catalogue_meta SET value = ? WHERE key = 'downloaded_at'"));
        q.addBindValue(QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs));
        return q.exec() && q.numRowsAffected() == 1;
    }
};

QTEST_MAIN(OfflineDownloadTest)
#include "tst_offline_download.moc"
